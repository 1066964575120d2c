// The system clipboard: BMP bytes in and out, Tavrolin's own copy coming back with its depth and
// color table, the round trip with another X11 program (xclip) in both directions, and owners
// that never answer costing a short wait once per change.
#include "qt_fixture.h"

#include "platform/host/qt/bmp_bytes.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// A 2 x 2 DIB of 4 bits with a three-color table: rows bottom-up, each padded to 4 bytes.
std::vector<uint8_t> FourBitDib()
{
    std::vector<uint8_t> dib(40 + 3 * 4 + 2 * 4, 0);
    BITMAPINFOHEADER h{40, 2, 2, 1, 4, BI_RGB, 8, 0, 0, 3, 0};
    std::memcpy(dib.data(), &h, sizeof h);
    const uint8_t table[12] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // red, green, blue
    std::memcpy(&dib[40], table, sizeof table);
    dib[52] = 0x01;  // bottom row: red, green
    dib[56] = 0x20;  // top row: blue, red
    return dib;
}

std::vector<uint8_t> Bytes(const QByteArray& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// A BMP file holding the packed DIB; empty when the host refuses the DIB's header.
std::vector<uint8_t> BmpFileFromPackedDib(const uint8_t* dib, size_t size)
{
    std::vector<uint8_t> file(kBmpFileHeaderBytes);
    if (!WriteBmpFileHeader(dib, size, file.data())) return {};
    file.insert(file.end(), dib, dib + size);
    return file;
}

// The packed DIB a BMP file holds, as the host writes it into the runtime's block; empty when
// the file is refused.
std::vector<uint8_t> PackedDibOf(const uint8_t* file, size_t size)
{
    BmpFileDib dib;
    if (!FindPackedDib(file, size, &dib)) return {};
    std::vector<uint8_t> out(dib.Size());
    WritePackedDib(dib, out.data());
    return out;
}

std::vector<uint8_t> ArgbDib(const uint32_t* pixels, int width, int height)
{
    std::vector<uint8_t> out(ArgbDibSize(width, height));
    if (!out.empty()) WriteArgbDib(pixels, width, height, width, out.data());
    return out;
}

// Copies a packed DIB the way the editor does.
bool CopyDib(HWND owner, const std::vector<uint8_t>& dib)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(GlobalLock(block), dib.data(), dib.size());
    GlobalUnlock(block);
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    bool placed = SetClipboardData(CF_DIB, block) != nullptr;
    CloseClipboard();
    return placed;
}

std::vector<uint8_t> PasteDib(HWND owner)
{
    std::vector<uint8_t> out;
    if (!OpenClipboard(owner)) return out;
    if (HGLOBAL block = GetClipboardData(CF_DIB)) {
        auto* p = static_cast<const uint8_t*>(GlobalLock(block));
        out.assign(p, p + GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return out;
}

}  // namespace

TEST(BmpBytes, PackedDibAndFileConvertBothWays)
{
    std::vector<uint8_t> dib = FourBitDib();
    std::vector<uint8_t> file = BmpFileFromPackedDib(dib.data(), dib.size());
    ASSERT_EQ(file.size(), 14 + dib.size());
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[10], 14 + 40 + 12) << "pixels follow the three-entry table";
    EXPECT_EQ(PackedDibOf(file.data(), file.size()), dib);

    // A file may leave a gap before its pixels; the packed DIB has none.
    std::vector<uint8_t> gapped(file.begin(), file.begin() + 14 + 52);
    gapped.insert(gapped.end(), 6, 0xEE);
    gapped.insert(gapped.end(), file.begin() + 14 + 52, file.end());
    gapped[10] = 14 + 52 + 6;
    EXPECT_EQ(PackedDibOf(gapped.data(), gapped.size()), dib);
}

TEST(BmpBytes, BrokenFilesGiveNothing)
{
    std::vector<uint8_t> dib = FourBitDib();
    std::vector<uint8_t> file = BmpFileFromPackedDib(dib.data(), dib.size());
    std::vector<uint8_t> noMagic = file, pastEnd = file, intoTable = file;
    noMagic[0] = 'X';
    pastEnd[10] = 0xFF;       // pixels would start past the end
    intoTable[10] = 14 + 40;  // pixels would overlap the color table
    for (const auto* f : {&noMagic, &pastEnd, &intoTable}) EXPECT_TRUE(PackedDibOf(f->data(), f->size()).empty());
    EXPECT_TRUE(PackedDibOf(file.data(), 20).empty()) << "cut inside the header";
}

TEST(BmpBytes, TransparentPixelsAreFlattenedOntoWhite)
{
    // Top row: opaque red, half-transparent blue; bottom row: transparent, opaque black.
    const uint32_t argb[4] = {0xFFFF0000u, 0x800000FFu, 0x00123456u, 0xFF000000u};
    std::vector<uint8_t> dib = ArgbDib(argb, 2, 2);
    ASSERT_EQ(dib.size(), 40u + 2 * 8);
    const uint8_t* bottom = &dib[40];
    const uint8_t* top = &dib[48];
    EXPECT_EQ((std::vector<uint8_t>(top, top + 6)), (std::vector<uint8_t>{0, 0, 255, 255, 127, 127}));
    EXPECT_EQ((std::vector<uint8_t>(bottom, bottom + 6)), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));
    EXPECT_TRUE(ArgbDib(argb, 0, 2).empty());
}

using ClipboardTest = QtHostTest;

namespace {

// Pumps until the host has heard the clipboard change hands since it had heard `changes` times
// (QtHostClipboardChanges), and, when withList, has the new owner's list of formats.
bool HeardNewOwner(unsigned long changes, bool withList)
{
    return PumpUntil([&] { return QtHostClipboardChanges() > changes && !(withList && QtHostClipboardListing()); },
                     kSettleMs);
}

}  // namespace

TEST_F(ClipboardTest, OwnCopyIsOfferedAsBmpAndImageAndComesBackUnchanged)
{
    HWND w = MakeWindow(100, 100, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    std::vector<uint8_t> dib = FourBitDib();
    ASSERT_TRUE(CopyDib(w, dib));
    ASSERT_TRUE(PumpUntil([] { return !OnX11() || QGuiApplication::clipboard()->ownsClipboard(); }, kSettleMs));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(Bytes(data->data("image/bmp")), BmpFileFromPackedDib(dib.data(), dib.size()));
    ASSERT_TRUE(data->hasImage()) << "programs that take no BMP get an ordinary image";
    QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    std::vector<uint8_t> back = PasteDib(w);
    ASSERT_GE(back.size(), dib.size());
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + dib.size()), dib) << "4 bits and the table came back";
}

TEST_F(ClipboardTest, TextCopiedWithThePictureKeepsThePictureInEveryForm)
{
    REQUIRE_X11();  // Qt's offscreen clipboard owns nothing to carry over
    HWND w = MakeWindow(100, 100, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    std::vector<uint8_t> dib = FourBitDib();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(GlobalLock(block), dib.data(), dib.size());
    GlobalUnlock(block);
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(text), "label", 6);
    GlobalUnlock(text);
    ASSERT_TRUE(OpenClipboard(w));
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardData(CF_DIB, block));
    ASSERT_TRUE(SetClipboardData(CF_TEXT, text));
    CloseClipboard();
    ASSERT_TRUE(PumpUntil([] { return !OnX11() || QGuiApplication::clipboard()->ownsClipboard(); }, kSettleMs));

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("label"));
    EXPECT_EQ(Bytes(data->data("image/bmp")), BmpFileFromPackedDib(dib.data(), dib.size()));
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(data->formats().value(0), QStringLiteral("application/x-qt-image")) << "the image stays listed first";
}

TEST_F(ClipboardTest, RoundTripWithXclip)
{
    REQUIRE_X11();
    if (!HaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed: scripts/deps.sh test";
    HWND w = MakeWindow(100, 100, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    std::vector<uint8_t> dib = FourBitDib();
    ASSERT_TRUE(CopyDib(w, dib));
    ASSERT_TRUE(PumpUntil([] { return !OnX11() || QGuiApplication::clipboard()->ownsClipboard(); }, kSettleMs));

    // Another program reads our copy as BMP bytes and as PNG.
    std::string bmp, png;
    ASSERT_EQ(RunProgram({"xclip", "-selection", "clipboard", "-o", "-t", "image/bmp"}, 10000, &bmp), 0);
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin(), bmp.end()), BmpFileFromPackedDib(dib.data(), dib.size()));
    ASSERT_EQ(RunProgram({"xclip", "-selection", "clipboard", "-o", "-t", "image/png"}, 10000, &png), 0);
    QImage fromPng = QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
    ASSERT_FALSE(fromPng.isNull());
    EXPECT_EQ(fromPng.pixel(1, 0), qRgb(255, 0, 0));

    // Another program copies a PNG with a half-transparent pixel; it pastes flattened on white.
    QTemporaryDir folder;
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 255, 255));
    picture.setPixel(1, 0, qRgba(255, 0, 0, 128));
    QString path = folder.filePath("copied.png");
    ASSERT_TRUE(picture.save(path, "PNG"));
    int xclip = StartProgram({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", path.toStdString()});
    // Until the runtime hears from the event loop that the copy is no longer ours, it answers
    // from its own copy: the 2 x 2 picture.
    std::vector<uint8_t> pasted;
    BITMAPINFOHEADER h{};
    EXPECT_TRUE(PumpUntil(
        [&] {
            pasted = PasteDib(w);
            if (pasted.size() >= sizeof h) std::memcpy(&h, pasted.data(), sizeof h);
            return pasted.size() >= sizeof h && h.biHeight == 1;
        },
        kSettleMs))
        << "the other program's picture never came";
    StopProgram(xclip);
    ASSERT_GE(pasted.size(), 40u + 8);
    EXPECT_EQ(h.biWidth, 2);
    EXPECT_EQ(h.biHeight, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ((std::vector<uint8_t>(pasted.begin() + 40, pasted.begin() + 46)),
              (std::vector<uint8_t>{255, 0, 0, 127, 127, 255}));
}

namespace {

// The RGB of a pixel of a bottom-up 24-bit packed DIB.
std::vector<int> Rgb(const std::vector<uint8_t>& dib, int x, int y)
{
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    size_t stride = (static_cast<size_t>(h.biWidth) * 3 + 3) / 4 * 4;
    const uint8_t* p = &dib[h.biSize + (h.biHeight - 1 - y) * stride + x * 3];
    return {p[2], p[1], p[0]};
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// A picture with transparent parts (fixtures/clipboard/source.png: a column of pink at alpha 3, a
// block of opaque blue, one of black at alpha 127) copied in GIMP 2.10, Firefox ESR and
// LibreOffice Draw 7.4: each program's list of formats and its PNG and BMP bytes were captured
// from it, and are offered here exactly so. Their BMP shows the hidden colors of the transparent
// pixels; the PNG is what is read, flattened onto white, so the picture pastes the same from each.
TEST_F(ClipboardTest, TransparentPicturesFromOtherProgramsPasteTheSameFromEach)
{
    REQUIRE_X11();
    if (!*TAVROLIN_CLIPBOARD_OWNER) GTEST_SKIP() << "built without xcb: no clipboard owner program";
    HWND w = MakeWindow(100, 100, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    QTemporaryDir folder;
    std::vector<uint8_t> first;
    // Each owner goes only once the next one owns the clipboard: mutter takes a clipboard left
    // with no owner over with its copy of the old picture, and may do so after the next owner took it.
    int previous = -1;
    for (const char* program : {"gimp", "firefox", "libreoffice"}) {
        SCOPED_TRACE(program);
        std::string dir = std::string(TAVROLIN_CLIPBOARD_FIXTURES) + "/" + program;
        std::vector<std::string> offered;
        for (const std::string& type : Lines(dir + "/targets")) {
            if (type == "image/png") offered.push_back(type + "=" + dir + "/image.png");
            else if (type == "image/bmp") offered.push_back(type + "=" + dir + "/image.bmp");
            else offered.push_back(type);
        }
        unsigned long heard = QtHostClipboardChanges();
        ClipboardOwner owner = StartClipboardOwner("serve", folder.filePath(program).toStdString(), offered);
        StopProgram(previous);
        previous = owner.pid;
        ASSERT_GT(owner.pid, 0);
        ASSERT_TRUE(HeardNewOwner(heard, true));
        ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
        std::vector<uint8_t> pasted = PasteDib(w);
        ASSERT_GE(pasted.size(), 40u + 64 * 3 * 48);
        BITMAPINFOHEADER h;
        std::memcpy(&h, pasted.data(), sizeof h);
        EXPECT_EQ(h.biWidth, 64);
        EXPECT_EQ(h.biHeight, 48);
        EXPECT_EQ(h.biBitCount, 24);
        for (int c : Rgb(pasted, 5, 5)) EXPECT_GE(c, 250) << "alpha 3 is nearly the white under it";
        QImage png(QString::fromStdString(dir + "/image.png"));
        QRgb opaque = png.pixel(40, 5);
        EXPECT_EQ(Rgb(pasted, 40, 5), (std::vector<int>{qRed(opaque), qGreen(opaque), qBlue(opaque)}))
            << "opaque pixels are the program's own";
        for (int c : Rgb(pasted, 40, 30)) EXPECT_NEAR(c, 128, 1) << "black at alpha 127 is half white";
        std::vector<std::string> asked = AskedOf(owner);
        if (TestWindowManager() != "mutter") {
            EXPECT_EQ(std::count(asked.begin(), asked.end(), "image/bmp"), 0) << "the PNG alone was read";
        }
        if (first.empty()) {
            first = pasted;
            continue;
        }
        // Firefox's PNG keeps the hidden colors of nearly transparent pixels a little rounded.
        ASSERT_EQ(pasted.size(), first.size());
        int most = 0;
        for (size_t i = 0; i < pasted.size(); ++i) most = std::max(most, std::abs(pasted[i] - first[i]));
        EXPECT_LE(most, 1) << "the same picture pastes the same whoever sent it";
    }
    StopProgram(previous);
}

// Another program that offers an opaque PNG beside BMP bytes (another Tavrolin, mtPaint) gives
// the BMP: its depth and color table come back, as with the program's own copy.
TEST_F(ClipboardTest, OpaquePictureOfferedAsPngAndBmpComesBackFromTheBmp)
{
    REQUIRE_X11();
    if (!*TAVROLIN_CLIPBOARD_OWNER) GTEST_SKIP() << "built without xcb: no clipboard owner program";
    HWND w = MakeWindow(100, 100, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    QTemporaryDir folder;
    std::vector<uint8_t> dib = FourBitDib();
    std::vector<uint8_t> file = BmpFileFromPackedDib(dib.data(), dib.size());
    QString bmpPath = folder.filePath("copy.bmp"), pngPath = folder.filePath("copy.png");
    std::ofstream(bmpPath.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    QImage opaque = QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())), "BMP");
    ASSERT_TRUE(opaque.save(pngPath, "PNG"));
    ASSERT_TRUE(QDir::isAbsolutePath(folder.path()));
    ClipboardOwner owner =
        StartClipboardOwner("serve", folder.filePath("log").toStdString(),
                            {"image/png=" + pngPath.toStdString(), "image/bmp=" + bmpPath.toStdString()});
    ASSERT_GT(owner.pid, 0);
    ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }));
    std::vector<uint8_t> pasted = PasteDib(w);
    StopProgram(owner.pid);
    ASSERT_GE(pasted.size(), dib.size());
    EXPECT_EQ(std::vector<uint8_t>(pasted.begin(), pasted.begin() + dib.size()), dib) << "4 bits and the table";
}

// Owners that take the clipboard and answer nothing, or only their list of formats: the list is
// waited for once per change and a bounded time, and a read that never comes is given up on and
// counts as no picture until the next change.
TEST_F(ClipboardTest, OwnerThatDoesNotAnswerCostsOneShortWaitPerChange)
{
    REQUIRE_X11();
    if (!*TAVROLIN_CLIPBOARD_OWNER) GTEST_SKIP() << "built without xcb: no clipboard owner program";
    const qint64 kListBoundMs = 2500;   // the host waits about a second for a list
    const qint64 kPasteBoundMs = 3000;  // and gives up a read within two
    const qint64 kNoWaitBoundMs = 800;  // far below either wait
    struct Case {
        const char* mode;
        bool listsImage;
        std::vector<std::string> asked;  // of each owner, over all the questions below
    } cases[] = {
        {"silent", false, {}},
        {"list-only", true, {"TARGETS", "image/bmp"}},
        {"list-only", true, {"TARGETS", "image/bmp"}},  // a second change asks again, once
    };
    HWND w = MakeWindow(100, 100, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    QTemporaryDir folder;
    std::vector<ClipboardOwner> owners;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " owner " + std::to_string(owners.size()));
        unsigned long heard = QtHostClipboardChanges();
        owners.push_back(StartClipboardOwner(c.mode, folder.filePath(QString::number(owners.size())).toStdString()));
        ASSERT_GT(owners.back().pid, 0);
        // The host has heard of the new owner, and has the list of one that gives it.
        ASSERT_TRUE(HeardNewOwner(heard, c.listsImage));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB) != FALSE, c.listsImage);
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "text is looked up in the same list";
        EXPECT_LT(clock.elapsed(), kListBoundMs);
        clock.restart();
        EXPECT_TRUE(PasteDib(w).empty());
        EXPECT_LT(clock.elapsed(), kPasteBoundMs);
        clock.restart();
        EXPECT_TRUE(PasteDib(w).empty());
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << "a wait that ran out counts as no picture";
        EXPECT_LT(clock.elapsed(), kNoWaitBoundMs) << "and is not waited for again";
        // mutter keeps a copy of each new clipboard, and asks the owner the same questions. The
        // owner writes down a question when it reads it, which may be after the host gave up.
        if (TestWindowManager() != "mutter") {
            const ClipboardOwner& owner = owners.back();
            PumpUntil([&] { return AskedOf(owner) == c.asked; }, kSettleMs);
            EXPECT_EQ(AskedOf(owner), c.asked);
        }
    }
    for (const ClipboardOwner& owner : owners) StopProgram(owner.pid);
}

// Owners that keep taking the clipboard again, as programs fighting over it do: each change
// brings a new list to wait for, yet one call waits no longer than for one list and one answer,
// and the loop keeps running between the calls.
TEST_F(ClipboardTest, OwnersThatKeepTakingTheClipboardCostOneShortWaitPerCall)
{
    REQUIRE_X11();
    if (!*TAVROLIN_CLIPBOARD_OWNER) GTEST_SKIP() << "built without xcb: no clipboard owner program";
    const qint64 kListBoundMs = 2500;   // one list wait of about a second
    const qint64 kPasteBoundMs = 4000;  // and one answer of a second and a half
    struct Case {
        const char* mode;
        std::vector<std::string> types;
        bool listsImage;
    } cases[] = {
        {"churn-silent", {}, false},
        {"churn", {"image/png", "image/bmp"}, true},
    };
    HWND w = MakeWindow(100, 100, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ClipboardOwner owner = StartClipboardOwner(c.mode, folder.filePath(c.mode).toStdString(), c.types);
        ASSERT_GT(owner.pid, 0);
        QElapsedTimer clock, all;
        all.start();
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            clock.restart();
            if (c.listsImage) {
                // A list may be on its way at the moment of asking; it is there by the next change.
                PumpUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }, 2000);
            } else {
                EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
            }
            EXPECT_LT(clock.elapsed(), kListBoundMs);
            clock.restart();
            EXPECT_TRUE(PasteDib(w).empty());
            EXPECT_LT(clock.elapsed(), kPasteBoundMs);
            Pump(200);
        }
        EXPECT_LT(all.elapsed(), 3 * (kListBoundMs + kPasteBoundMs));
        StopProgram(owner.pid);
    }
}

// Another program's picture too big for one reply comes in INCR chunks, and its text as UTF-8.
TEST_F(ClipboardTest, BigPictureAndTextFromXclip)
{
    REQUIRE_X11();
    if (!HaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed: scripts/deps.sh test";
    HWND w = MakeWindow(100, 100, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    QTemporaryDir folder;
    const int kWidth = 2000, kHeight = 1500;  // 9 MB of BMP, past what one X11 request carries
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    QString bmpPath = folder.filePath("big.bmp");
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_RGB888).save(bmpPath, "BMP"));
    QFile bmpFile(bmpPath);
    ASSERT_TRUE(bmpFile.open(QIODevice::ReadOnly));
    QByteArray bmp = bmpFile.readAll();
    std::vector<uint8_t> expected = PackedDibOf(reinterpret_cast<const uint8_t*>(bmp.constData()), bmp.size());
    ASSERT_FALSE(expected.empty());

    // mutter takes a copy of each new clipboard as it appears, and xclip answers no one else
    // while it sends one in chunks: there a list asked for meanwhile never comes.
    if (TestWindowManager() != "mutter") {
        int xclip = StartProgram({"xclip", "-selection", "clipboard", "-t", "image/bmp", "-i", bmpPath.toStdString()});
        ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }, kSettleMs));
        std::vector<uint8_t> pasted = PasteDib(w);
        StopProgram(xclip);
        EXPECT_EQ(pasted.size(), expected.size());
        EXPECT_TRUE(pasted == expected) << "the chunks came whole and in order";
    }

    const std::string text = "日本語のテキスト";
    QString textPath = folder.filePath("text.txt");
    std::ofstream(textPath.toStdString(), std::ios::binary) << text;
    int xclip = StartProgram({"xclip", "-selection", "clipboard", "-i", textPath.toStdString()});
    ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }, kSettleMs));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    std::string pastedText;
    ASSERT_TRUE(OpenClipboard(w));
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        pastedText = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    StopProgram(xclip);
    EXPECT_EQ(pastedText, text);
}
