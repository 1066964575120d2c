// The dialog templates 138, 139 and 140: frame, caption, font, and every control in template
// order with its number, class, text, style, position and size in dialog units.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "tests/resources/dib_pixels.h"

namespace {

// Entry data is stored untyped, so the cast rests on RT_DIALOG being the type that was looked up.
// The reference points into the resource set; nothing is copied.
const RES_DIALOG& Dialog(WORD id)
{
    const RES_ENTRY* entry = FindEntry(RT_DIALOG, id);
    EXPECT_NE(entry, nullptr) << id;
    return *static_cast<const RES_DIALOG*>(entry->data);
}

// One expected row. The tables below fill it by position, so adding or moving a member means
// rewriting them.
struct Control {
    int id;
    const char* className;
    const char* text;
    DWORD style;  // without WS_CHILD | WS_VISIBLE, which every control carries
    SHORT x, y, cx, cy;
};

void ExpectControls(const RES_DIALOG& dialog, const Control* expected, int count)
{
    // This check is fatal because the loop indexes both arrays up to count. It leaves only this
    // helper, so a caller that indexes the items afterwards has to check the count itself.
    ASSERT_EQ(dialog.count, count);
    for (int i = 0; i < count; i++) {
        const RES_DLGITEM& item = dialog.items[i];
        const Control& e = expected[i];
        // The labels share IDC_STATIC, so the trace gives the index as well as the number.
        SCOPED_TRACE(testing::Message() << "control " << i << " (" << e.id << ")");
        EXPECT_EQ(item.id, e.id);
        EXPECT_STREQ(item.className, e.className);
        EXPECT_STREQ(item.text, e.text);
        // Both shared bits must be set. The next check strips them and compares the rest exactly,
        // so an extra style bit fails just as a missing one does.
        EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(item.style & ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE), e.style) << std::hex << item.style;
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.x, e.x);
        EXPECT_EQ(item.y, e.y);
        EXPECT_EQ(item.cx, e.cx);
        EXPECT_EQ(item.cy, e.cy);
    }
}

const DWORD EDIT = WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL;
// UDS_SETBUDDYINT lets the spin write its value into the buddy's text, and UDS_NOTHOUSANDS keeps
// that text plain digits, 1000 and not 1,000.
const DWORD SPIN = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
const DWORD LABEL = SS_LEFT | WS_GROUP;

const Control IMAGE_SIZE_CONTROLS[] = {
    {IDOK, "button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 58, 50, 14},
    {IDCANCEL, "button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 64, 58, 50, 14},
    {IDC_STATIC, "static", "幅：", LABEL, 28, 9, 11, 8},
    {IDC_WIDTH_EDIT, "edit", "", EDIT, 43, 7, 40, 14},
    {IDC_WIDTH_SPIN, "msctls_updown32", "Spin1", SPIN, 98, 9, 10, 14},
    {IDC_STATIC, "static", "px", LABEL, 87, 10, 8, 8},
    {IDC_STATIC, "static", "高さ：", LABEL, 23, 30, 16, 8},
    {IDC_HEIGHT_EDIT, "edit", "", EDIT, 43, 28, 40, 14},
    {IDC_HEIGHT_SPIN, "msctls_updown32", "Spin1", SPIN, 98, 26, 10, 14},
    {IDC_STATIC, "static", "px", LABEL, 87, 30, 8, 8},
};

// The frame stands last, at index 3, where the AlphaBoxControls test looks for it.
const Control ALPHA_BOX_CONTROLS[] = {
    {IDC_ALPHA_SLIDER, "msctls_trackbar32", "Slider1", TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP, 4, 15, 18, 69},
    {IDC_ALPHA_VALUE, "static", "0", SS_RIGHT | WS_GROUP, 6, 4, 13, 8},
    {IDC_TRANSPARENT_CHECK, "button", "Check1", BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP, 2, 89, 21, 22},
    {IDC_STATIC, "static", "", SS_BLACKFRAME, 2, 2, 21, 109},
};

// Gives the first match, or -1 when there is none. It suits numbers used once in a dialog; for the
// shared IDC_STATIC it would find the first label.
int IndexOf(const RES_DIALOG& dialog, int id)
{
    for (int i = 0; i < dialog.count; i++)
        if (dialog.items[i].id == id) return i;
    return -1;
}

// Shared edges count as inside. In the alpha box the check button reaches x 2 + 21 = 23 and y 89 +
// 22 = 111, which is exactly where the frame ends.
bool Inside(const RES_DLGITEM& inner, const RES_DLGITEM& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

}  // namespace

TEST(DialogTemplates, FrameCaptionAndFont)
{
    struct Frame {
        WORD id;
        BOOL extended;
        DWORD style, exStyle;
        SHORT cx, cy;
        const char* caption;
    } frames[] = {
        {IDD_IMAGE_SIZE, FALSE, 0x80C800C0, 0, 122, 79, "画像のサイズ"},
        {IDD_ALPHA_BOX, TRUE, 0x84C800C0, WS_EX_TOOLWINDOW, 25, 113, "透明"},
        {IDD_COLOR_BOX, TRUE, 0x84C800C0, WS_EX_TOOLWINDOW, 25, 148, "ｶﾗｰ"},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "dialog " << f.id);
        const RES_DIALOG& d = Dialog(f.id);
        EXPECT_EQ(d.extended, f.extended);
        EXPECT_EQ(d.style, f.style) << std::hex << d.style;
        // The exact style check above already implies this one; it is here so that a failure names
        // the rule.
        EXPECT_EQ(d.style & WS_VISIBLE, 0u) << "a template is never created visible";
        EXPECT_EQ(d.exStyle, f.exStyle);
        EXPECT_EQ(d.x, 0);
        EXPECT_EQ(d.y, 0);
        EXPECT_EQ(d.cx, f.cx);
        EXPECT_EQ(d.cy, f.cy);
        EXPECT_STREQ(d.caption, f.caption);
        EXPECT_STREQ(d.faceName, "ＭＳ Ｐゴシック");
        EXPECT_EQ(d.pointSize, 9);
        EXPECT_EQ(d.weight, 400) << "normal weight";
        EXPECT_EQ(d.italic, 0);
        EXPECT_EQ(d.charset, 1) << "default character set";
    }
}

TEST(DialogTemplates, ImageSizeControls)
{
    ExpectControls(Dialog(IDD_IMAGE_SIZE), IMAGE_SIZE_CONTROLS, static_cast<int>(std::size(IMAGE_SIZE_CONTROLS)));
}

// UDS_AUTOBUDDY binds each up-down control to the control just before it in template order.
TEST(DialogTemplates, EachSpinFollowsTheEditItSteps)
{
    const RES_DIALOG& d = Dialog(IDD_IMAGE_SIZE);
    EXPECT_EQ(IndexOf(d, IDC_WIDTH_SPIN), IndexOf(d, IDC_WIDTH_EDIT) + 1);
    EXPECT_EQ(IndexOf(d, IDC_HEIGHT_SPIN), IndexOf(d, IDC_HEIGHT_EDIT) + 1);
    // A missing edit gives -1, and a spin at index 0 would then satisfy the check above, since -1
    // + 1 is 0. These two checks rule that out.
    EXPECT_NE(IndexOf(d, IDC_WIDTH_EDIT), -1);
    EXPECT_NE(IndexOf(d, IDC_HEIGHT_EDIT), -1);
}

TEST(DialogTemplates, AlphaBoxControls)
{
    const RES_DIALOG& d = Dialog(IDD_ALPHA_BOX);
    ExpectControls(d, ALPHA_BOX_CONTROLS, static_cast<int>(std::size(ALPHA_BOX_CONTROLS)));
    // ExpectControls comes back here even when its own count check has failed, so items[3] needs
    // this second one.
    ASSERT_EQ(d.count, 4);
    for (int i = 0; i < 3; i++) EXPECT_TRUE(Inside(d.items[i], d.items[3])) << "the frame leaves out control " << i;
}

// Eighteen black frames: the two large swatches, then eight rows of two palette swatches.
TEST(DialogTemplates, ColorBoxSwatches)
{
    const RES_DIALOG& d = Dialog(IDD_COLOR_BOX);
    ASSERT_EQ(d.count, 18);
    // The sixteen elements not listed here start zeroed, and the loop below fills them.
    Control expected[18] = {
        {IDC_PRIMARY_SWATCH, "static", "", SS_BLACKFRAME, 2, 2, 21, 21},
        {IDC_SECONDARY_SWATCH, "static", "", SS_BLACKFRAME, 2, 27, 21, 21},
    };
    // Even i takes the left column at x 2, odd i the right one at x 14, and i / 2 is the row. For
    // i = 5 that gives number IDC_BASIC_COLOR_0 + 5 at x 14, y 52 + 12 * 2 = 76. The swatch
    // numbers must therefore run in this order without a gap.
    for (int i = 0; i < 16; i++)
        expected[2 + i] = {IDC_BASIC_COLOR_0 + i,
                           "static",
                           "",
                           SS_BLACKFRAME,
                           static_cast<SHORT>(i % 2 == 0 ? 2 : 14),
                           static_cast<SHORT>(52 + 12 * (i / 2)),
                           9,
                           10};
    ExpectControls(d, expected, 18);
    EXPECT_EQ(d.items[17].y, 136);
    // The last row ends at 136 + 10 = 146, within the dialog height of 148.
    EXPECT_LE(d.items[17].y + d.items[17].cy, d.cy);
}

// The color box hit-tests every swatch in turn and acts on each match, so two swatches that
// overlapped would both answer one click.
TEST(DialogTemplates, ColorBoxSwatchesDoNotOverlap)
{
    const RES_DIALOG& d = Dialog(IDD_COLOR_BOX);
    // Starting j at i + 1 takes each pair once and never sets a swatch against itself: 153 pairs
    // for 18 swatches.
    for (int i = 0; i < d.count; i++)
        for (int j = i + 1; j < d.count; j++) {
            const RES_DLGITEM &a = d.items[i], &b = d.items[j];
            // Two rectangles are apart when one ends at or before the start of the other on at
            // least one axis. Touching edges pass; the two palette columns have 2 + 9 = 11 against
            // 14.
            bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + a.cy <= b.y || b.y + b.cy <= a.y;
            EXPECT_TRUE(apart) << a.id << " and " << b.id;
        }
}
