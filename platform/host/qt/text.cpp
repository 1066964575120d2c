// The text service: a Japanese Gothic face at a fixed pixel size stands in for the font the
// dialog templates name; its metrics give the dialog base units the way Windows takes them.
#include "platform/host/qt/qt_internal.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <future>

#ifdef TAVROLIN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// The face installed with the project's packages; others only when it is missing. A tool
// window's caption uses a smaller size, so that its title fits beside the close box.
constexpr int kDialogFontPixels = 12;
constexpr int kCaptionFontPixels = 10;
// Rows above and below a caption's line.
constexpr int kCaptionPadding = 2;
constexpr int kDialogCaptionPadding = 3;

QFont GothicFont(int pixels)
{
    QFont f;
    f.setFamilies({QStringLiteral("VL Gothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(pixels);
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

const QFont& DialogFont()
{
    static QFont font = GothicFont(kDialogFontPixels);
    return font;
}

const QFont& CaptionFont()
{
    static QFont font = GothicFont(kCaptionFontPixels);
    return font;
}

const QFont& FontFor(UINT flags) { return (flags & HOST_TEXT_CAPTION) ? CaptionFont() : DialogFont(); }

QString TextOf(const char* text, int length)
{
    if (!text) return QString();
    return QString::fromUtf8(text, length < 0 ? static_cast<int>(std::strlen(text)) : length);
}

int QtFlags(UINT flags)
{
    int out = Qt::TextSingleLine;
    if (flags & HOST_TEXT_MNEMONIC) out |= Qt::TextShowMnemonic;
    if (flags & HOST_TEXT_CENTER) out |= Qt::AlignHCenter;
    else if (flags & HOST_TEXT_RIGHT) out |= Qt::AlignRight;
    else out |= Qt::AlignLeft;
    out |= (flags & HOST_TEXT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    return out;
}

}  // namespace

static std::future<void>& FontsRead()
{
    static std::future<void> read;
    return read;
}

void QtStartReadingFonts()
{
#ifdef TAVROLIN_HAVE_FONTCONFIG
    FontsRead() = std::async(std::launch::async, [] { FcInit(); });
#endif
}

void QtReportMissingJapaneseFont()
{
    // The first font Qt looks for: the configuration read meanwhile is the one it finds.
    if (FontsRead().valid()) FontsRead().get();
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) return;
    std::fputs("tavrolin: 日本語のフォントがないため、メニューやダイアログの文字を表示できません。"
               "フォントを入れてください (例: sudo apt-get install fonts-vlgothic)\n"
               "tavrolin: no Japanese font is installed, so menus and dialogs cannot show their text; "
               "install one (for example: sudo apt-get install fonts-vlgothic)\n",
               stderr);
    // Without a Japanese font a Japanese sentence would show as boxes, so the box speaks English.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrolin"),
                    QStringLiteral("No Japanese font is installed, so the menus and dialogs of Tavrolin cannot "
                                   "show their text.\n\nInstall one, for example with:\n"
                                   "sudo apt-get install fonts-vlgothic"));
    box.exec();
}

void QtTextMetrics(HostTextMetrics* out)
{
    QFontMetrics metrics(DialogFont());
    // Windows rounds the mean width of the 52 Latin letters: (width / 26 + 1) / 2.
    int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    out->averageCharWidth = (letters / 26 + 1) / 2;
    out->height = metrics.height();
    out->ascent = metrics.ascent();
}

int QtToolCaptionHeight() { return QFontMetrics(CaptionFont()).height() + 2 * kCaptionPadding; }
int QtDialogCaptionHeight() { return QFontMetrics(DialogFont()).height() + 2 * kDialogCaptionPadding; }
const QFont& QtDialogFont() { return DialogFont(); }

void QtMeasureText(const char* text, int length, UINT flags, SIZE* out)
{
    QFontMetrics metrics(FontFor(flags));
    QString s = TextOf(text, length);
    int qtFlags = Qt::TextSingleLine | ((flags & HOST_TEXT_MNEMONIC) ? Qt::TextShowMnemonic : 0);
    int width = s.isEmpty() ? 0 : metrics.size(qtFlags, s).width();
    *out = SIZE{width, metrics.height()};
}

void QtDrawText(const HostSurface* surface, const RECT* clip, const RECT* box, const char* text, int length,
                COLORREF color, UINT flags)
{
    if (!surface || !surface->pixels || !clip || !box || surface->width <= 0 || surface->height <= 0) return;
    QString s = TextOf(text, length);
    if (s.isEmpty()) return;
    QRect bounds(0, 0, surface->width, surface->height);
    QRect area = QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1)) & bounds;
    if (area.isEmpty()) return;
    QImage target(reinterpret_cast<uchar*>(surface->pixels), surface->width, surface->height, surface->strideBytes,
                  QImage::Format_RGB32);
    QPainter painter(&target);
    painter.setClipRect(area);
    painter.setFont(FontFor(flags));
    painter.setPen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    painter.drawText(QRect(QPoint(box->left, box->top), QPoint(box->right - 1, box->bottom - 1)), QtFlags(flags), s);
    painter.end();
    // The surface keeps its unused byte at zero, as the runtime's own drawing does.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(target.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) row[x] &= 0x00FFFFFFu;
    }
}
