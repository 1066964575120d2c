// The reference for the screen benchmark: the least an X client can do to show a picture and draw
// a pencil line on it. It reads a 24-bit BMP file, puts the part its window shows as one frame,
// and draws each pointer move with the first button held as a 1-pixel white line from the last
// point, a press as a point. No toolkit, no buffer of its own beyond the one frame.
//   bare_client PICTURE.bmp WIDTH HEIGHT X Y
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t Read32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: bare_client PICTURE.bmp WIDTH HEIGHT X Y\n");
        return 2;
    }
    int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 1;
    unsigned char header[54];
    if (std::fread(header, 1, 54, f) != 54 || header[0] != 'B' || header[28] != 24) return 1;
    int pictureWidth = static_cast<int>(Read32(header + 18)), pictureHeight = static_cast<int>(Read32(header + 22));
    size_t stride = (static_cast<size_t>(pictureWidth) * 3 + 3) & ~size_t(3);
    std::vector<unsigned char> rows(stride * static_cast<size_t>(pictureHeight));
    std::fseek(f, static_cast<long>(Read32(header + 10)), SEEK_SET);
    if (std::fread(rows.data(), 1, rows.size(), f) != rows.size()) return 1;
    std::fclose(f);

    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    int screen = DefaultScreen(d);
    Window w =
        XCreateSimpleWindow(d, RootWindow(d, screen), std::atoi(argv[4]), std::atoi(argv[5]), width, height, 0, 0, 0);
    // Where it asks to be: a window manager honours a position the program gives.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = std::atoi(argv[4]), hints.y = std::atoi(argv[5]);
    XSetWMNormalHints(d, w, &hints);
    XSelectInput(d, w, ExposureMask | ButtonPressMask | ButtonMotionMask);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);

    // The frame: the part of the picture the window shows, bottom-up rows turned top-down.
    int shownW = width < pictureWidth ? width : pictureWidth, shownH = height < pictureHeight ? height : pictureHeight;
    auto* pixels = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(shownW) * shownH * 4));
    for (int y = 0; y < shownH; ++y) {
        const unsigned char* row = rows.data() + stride * static_cast<size_t>(pictureHeight - 1 - y);
        for (int x = 0; x < shownW; ++x)
            pixels[static_cast<size_t>(y) * shownW + x] = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    }
    XImage* frame = XCreateImage(d, DefaultVisual(d, screen), 24, ZPixmap, 0, reinterpret_cast<char*>(pixels), shownW,
                                 shownH, 32, 0);
    XSetForeground(d, gc, WhitePixel(d, screen));
    int lastX = 0, lastY = 0;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XPutImage(d, w, gc, frame, 0, 0, 0, 0, shownW, shownH);
        } else if (e.type == ButtonPress && e.xbutton.button == Button1) {
            lastX = e.xbutton.x, lastY = e.xbutton.y;
            XDrawPoint(d, w, gc, lastX, lastY);
        } else if (e.type == MotionNotify) {
            XDrawLine(d, w, gc, lastX, lastY, e.xmotion.x, e.xmotion.y);
            lastX = e.xmotion.x, lastY = e.xmotion.y;
        }
        XFlush(d);
    }
}
