// The Qt host's presentation at a display scale of 2: a 1920 x 1080 client enlarged into a
// 3840 x 2160 window image as the host paints it (a QPainter on an image of device pixel ratio 2,
// as a backing store is), against a memcpy of the 3840 x 2160 device bytes; and the paint after
// a pencil move, the editor's painter and the presentation of its client, at 2 against at 1.
#include "bench/bench_ratio.h"
#include "bench/canvas_common.h"
#include "bench/gdi_common.h"
#include "canvas/canvas.h"
#include "platform/host/host.h"
#include "platform/host/qt/qt_internal.h"
#include "toolwindows/toolwindows.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int CLIENT_W = 1920, CLIENT_H = 1080, SCALE = 2;
constexpr double PRESENT_LIMIT = 1.5;
constexpr double PENCIL_LIMIT = 4.5;

// A window image of the host at a scale: device pixels, the ratio Qt paints it with.
QImage WindowImage(int scale)
{
    QImage image(CLIENT_W * scale, CLIENT_H * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(0);
    return image;
}

// What the host's client view does with one rectangle of the surface in its paint event.
void Present(QImage* window, const QImage& surface, int scale)
{
    QPainter painter(window);
    QRect all(0, 0, CLIENT_W, CLIENT_H);
    if (scale == 1) painter.drawImage(all.topLeft(), surface, all);
    else QtDrawScaled(painter, surface, all, scale);
}

QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t v = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = (v = v * 1103515245u + 12345u) >> 8;
    }
    return image;
}

void BM_PresentClientAtScale2(benchmark::State& state)
{
    QImage surface = Noise(CLIENT_W, CLIENT_H);
    QImage window = WindowImage(SCALE);
    bench::CopyReference deviceBytes(static_cast<size_t>(window.sizeInBytes()));
    bench::RunRatio(
        state, [&] { Present(&window, surface, SCALE); }, deviceBytes, PRESENT_LIMIT);
    state.counters["device_mb"] = window.sizeInBytes() / 1e6;
}

// The editor's main window on the headless host with a pencil stroke in progress over a canvas
// of the client's size; each move is painted by the editor's painter and then presented.
void BM_PaintAfterPencilMoveAtScale2(benchmark::State& state)
{
    bench::SetClientSize(CLIENT_W, CLIENT_H);
    bench::FillSlot24(&canvas, CLIENT_W, CLIENT_H);
    ResetSelection();
    SelectTool(TOOL_PENCIL);
    primaryColor = RGB(0, 0, 0);
    POINT start = bench::ClientPoint(100, 100);
    HeadlessMove(start.x, start.y);
    HeadlessPress(start.x, start.y);
    HeadlessRunUntilIdle();
    {
        HostSurface s;
        UserWindowSurface(mainWindow, &s);
        QImage surface(reinterpret_cast<const uchar*>(s.pixels), s.width, s.height, s.strideBytes,
                       QImage::Format_RGB32);
        QImage scaled = WindowImage(SCALE), plain = WindowImage(1);
        HDC window = GetDC(mainWindow);
        int i = 0;
        auto paintAfterMove = [&](QImage* shown, int scale) {
            int step = i++;
            POINT p = bench::ClientPoint(100 + (step & 15), 100 + (step & 7));
            HeadlessMove(p.x, p.y);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
                else DispatchMessageA(&msg);
            }
            PaintCanvas(window);
            Present(shown, surface, scale);
        };
        bench::RunRatio(
            state, [&] { paintAfterMove(&scaled, SCALE); }, [&] { paintAfterMove(&plain, 1); }, PENCIL_LIMIT);
        ReleaseDC(mainWindow, window);
    }
    POINT end = bench::ClientPoint(100, 100);
    HeadlessRelease(end.x, end.y);
    HeadlessRunUntilIdle();
    ReleaseAllImages();
}

}  // namespace

BENCHMARK(BM_PresentClientAtScale2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintAfterPencilMoveAtScale2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return bench::RunInsideEditor([] { benchmark::RunSpecifiedBenchmarks(); });
}
