// The system clipboard: BMP bytes in and out, Tavrolin's own copy coming back with its depth and
// color table, the round trip with another X11 program (xclip) in both directions, and owners
// that never answer costing a short wait once per change.
#include "qt_fixture.h"

#include "platform/host/qt/bmp_bytes.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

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
    EXPECT_EQ(PackedDibFromBmpFile(file.data(), file.size()), dib);

    // A file may leave a gap before its pixels; the packed DIB has none.
    std::vector<uint8_t> gapped(file.begin(), file.begin() + 14 + 52);
    gapped.insert(gapped.end(), 6, 0xEE);
    gapped.insert(gapped.end(), file.begin() + 14 + 52, file.end());
    gapped[10] = 14 + 52 + 6;
    EXPECT_EQ(PackedDibFromBmpFile(gapped.data(), gapped.size()), dib);
}

TEST(BmpBytes, BrokenFilesGiveNothing)
{
    std::vector<uint8_t> dib = FourBitDib();
    std::vector<uint8_t> file = BmpFileFromPackedDib(dib.data(), dib.size());
    std::vector<uint8_t> noMagic = file, pastEnd = file, intoTable = file;
    noMagic[0] = 'X';
    pastEnd[10] = 0xFF;       // pixels would start past the end
    intoTable[10] = 14 + 40;  // pixels would overlap the color table
    for (const auto* f : {&noMagic, &pastEnd, &intoTable})
        EXPECT_TRUE(PackedDibFromBmpFile(f->data(), f->size()).empty());
    EXPECT_TRUE(PackedDibFromBmpFile(file.data(), 20).empty()) << "cut inside the header";
}

TEST(BmpBytes, TransparentPixelsAreFlattenedOntoWhite)
{
    // Top row: opaque red, half-transparent blue; bottom row: transparent, opaque black.
    const uint32_t argb[4] = {0xFFFF0000u, 0x800000FFu, 0x00123456u, 0xFF000000u};
    std::vector<uint8_t> dib = PackedDibFromArgb(argb, 2, 2, 2);
    ASSERT_EQ(dib.size(), 40u + 2 * 8);
    const uint8_t* bottom = &dib[40];
    const uint8_t* top = &dib[48];
    EXPECT_EQ((std::vector<uint8_t>(top, top + 6)), (std::vector<uint8_t>{0, 0, 255, 255, 127, 127}));
    EXPECT_EQ((std::vector<uint8_t>(bottom, bottom + 6)), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));
    EXPECT_TRUE(PackedDibFromArgb(argb, 0, 2, 2).empty());
}

using ClipboardTest = QtHostTest;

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
    ASSERT_TRUE(PumpUntil(
        [] { return IsClipboardFormatAvailable(CF_DIB) && !QGuiApplication::clipboard()->ownsClipboard(); }, 5000));
    std::vector<uint8_t> pasted = PasteDib(w);
    StopProgram(xclip);
    ASSERT_GE(pasted.size(), 40u + 8);
    BITMAPINFOHEADER h;
    std::memcpy(&h, pasted.data(), sizeof h);
    EXPECT_EQ(h.biWidth, 2);
    EXPECT_EQ(h.biHeight, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ((std::vector<uint8_t>(pasted.begin() + 40, pasted.begin() + 46)),
              (std::vector<uint8_t>{255, 0, 0, 127, 127, 255}));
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
        owners.push_back(StartClipboardOwner(c.mode, folder.filePath(QString::number(owners.size())).toStdString()));
        ASSERT_GT(owners.back().pid, 0);
        Pump(100);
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
        Pump(100);
        // mutter keeps a copy of each new clipboard, and asks the owner the same questions.
        if (TestWindowManager() != "mutter") {
            EXPECT_EQ(AskedOf(owners.back()), c.asked);
        }
    }
    for (const ClipboardOwner& owner : owners) StopProgram(owner.pid);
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
    std::vector<uint8_t> expected = PackedDibFromBmpFile(reinterpret_cast<const uint8_t*>(bmp.constData()), bmp.size());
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
