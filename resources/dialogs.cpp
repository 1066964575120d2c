// The three dialog templates: Image size (138), the transparency box (139) and the color box (140).
// Positions and sizes are in dialog units; controls are listed in tab and z order.
#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

// The font every template names. The plain template form stores only its size and face;
// the weight and character set it is then created with are the ones the extended form spells out.
static const char DIALOG_FONT_FACE[] = "ＭＳ Ｐゴシック";
static const WORD DIALOG_FONT_POINTS = 9;
static const WORD DIALOG_FONT_WEIGHT_NORMAL = 400;
static const BYTE DIALOG_FONT_DEFAULT_CHARSET = 1;

static const DWORD CHILD = WS_CHILD | WS_VISIBLE;
static const DWORD SIZE_EDIT_STYLE = CHILD | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL;
static const DWORD SIZE_SPIN_STYLE =
    CHILD | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
static const DWORD LABEL_STYLE = CHILD | SS_LEFT | WS_GROUP;
static const DWORD SWATCH_STYLE = CHILD | SS_BLACKFRAME;

// Each up-down control follows the edit it serves, which UDS_AUTOBUDDY takes as its buddy.
static const RES_DLGITEM imageSizeItems[] = {
    {IDOK, "button", "OK", CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 7, 58, 50, 14},
    {IDCANCEL, "button", "ｷｬﾝｾﾙ", CHILD | BS_PUSHBUTTON | WS_TABSTOP, 0, 64, 58, 50, 14},
    {IDC_STATIC, "static", "幅：", LABEL_STYLE, 0, 28, 9, 11, 8},
    {IDC_WIDTH_EDIT, "edit", "", SIZE_EDIT_STYLE, 0, 43, 7, 40, 14},
    {IDC_WIDTH_SPIN, "msctls_updown32", "Spin1", SIZE_SPIN_STYLE, 0, 98, 9, 10, 14},
    {IDC_STATIC, "static", "px", LABEL_STYLE, 0, 87, 10, 8, 8},
    {IDC_STATIC, "static", "高さ：", LABEL_STYLE, 0, 23, 30, 16, 8},
    {IDC_HEIGHT_EDIT, "edit", "", SIZE_EDIT_STYLE, 0, 43, 28, 40, 14},
    {IDC_HEIGHT_SPIN, "msctls_updown32", "Spin1", SIZE_SPIN_STYLE, 0, 98, 26, 10, 14},
    {IDC_STATIC, "static", "px", LABEL_STYLE, 0, 87, 30, 8, 8},
};

// The black frame comes last so that it lies under the three controls it surrounds.
static const RES_DLGITEM alphaBoxItems[] = {
    {IDC_ALPHA_SLIDER, "msctls_trackbar32", "Slider1", CHILD | TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP, 0, 4, 15, 18, 69},
    {IDC_ALPHA_VALUE, "static", "0", CHILD | SS_RIGHT | WS_GROUP, 0, 6, 4, 13, 8},
    {IDC_TRANSPARENT_CHECK, "button", "Check1", CHILD | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP, 0, 2, 89,
     21, 22},
    {IDC_STATIC, "static", "", SWATCH_STYLE, 0, 2, 2, 21, 109},
};

// Two large swatches, then the palette in eight rows of two (even entries left, odd right).
static const RES_DLGITEM colorBoxItems[] = {
    {IDC_PRIMARY_SWATCH, "static", "", SWATCH_STYLE, 0, 2, 2, 21, 21},
    {IDC_SECONDARY_SWATCH, "static", "", SWATCH_STYLE, 0, 2, 27, 21, 21},
    {IDC_BASIC_COLOR_0, "static", "", SWATCH_STYLE, 0, 2, 52, 9, 10},
    {IDC_BASIC_COLOR_1, "static", "", SWATCH_STYLE, 0, 14, 52, 9, 10},
    {IDC_BASIC_COLOR_2, "static", "", SWATCH_STYLE, 0, 2, 64, 9, 10},
    {IDC_BASIC_COLOR_3, "static", "", SWATCH_STYLE, 0, 14, 64, 9, 10},
    {IDC_BASIC_COLOR_4, "static", "", SWATCH_STYLE, 0, 2, 76, 9, 10},
    {IDC_BASIC_COLOR_5, "static", "", SWATCH_STYLE, 0, 14, 76, 9, 10},
    {IDC_BASIC_COLOR_6, "static", "", SWATCH_STYLE, 0, 2, 88, 9, 10},
    {IDC_BASIC_COLOR_7, "static", "", SWATCH_STYLE, 0, 14, 88, 9, 10},
    {IDC_BASIC_COLOR_8, "static", "", SWATCH_STYLE, 0, 2, 100, 9, 10},
    {IDC_BASIC_COLOR_9, "static", "", SWATCH_STYLE, 0, 14, 100, 9, 10},
    {IDC_BASIC_COLOR_10, "static", "", SWATCH_STYLE, 0, 2, 112, 9, 10},
    {IDC_BASIC_COLOR_11, "static", "", SWATCH_STYLE, 0, 14, 112, 9, 10},
    {IDC_BASIC_COLOR_12, "static", "", SWATCH_STYLE, 0, 2, 124, 9, 10},
    {IDC_BASIC_COLOR_13, "static", "", SWATCH_STYLE, 0, 14, 124, 9, 10},
    {IDC_BASIC_COLOR_14, "static", "", SWATCH_STYLE, 0, 2, 136, 9, 10},
    {IDC_BASIC_COLOR_15, "static", "", SWATCH_STYLE, 0, 14, 136, 9, 10},
};

// A template at (0, 0) in the one font every template names; the caller places the window.
template <size_t N>
static constexpr RES_DIALOG DialogAtOrigin(BOOL extended, DWORD style, DWORD exStyle, SHORT cx, SHORT cy,
                                           LPCSTR caption, const RES_DLGITEM (&items)[N])
{
    RES_DIALOG dialog{};
    dialog.extended = extended;
    dialog.style = style;
    dialog.exStyle = exStyle;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = caption;
    dialog.pointSize = DIALOG_FONT_POINTS;
    dialog.weight = DIALOG_FONT_WEIGHT_NORMAL;
    dialog.charset = DIALOG_FONT_DEFAULT_CHARSET;
    dialog.faceName = DIALOG_FONT_FACE;
    dialog.items = items;
    dialog.count = static_cast<int>(N);
    return dialog;
}

static const DWORD MODAL_DIALOG_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
static const DWORD TOOL_BOX_STYLE = MODAL_DIALOG_STYLE | WS_CLIPSIBLINGS;

const RES_DIALOG imageSizeDialog =
    DialogAtOrigin(FALSE, MODAL_DIALOG_STYLE, 0, 122, 79, "画像のサイズ", imageSizeItems);
const RES_DIALOG alphaBoxDialog =
    DialogAtOrigin(TRUE, TOOL_BOX_STYLE, WS_EX_TOOLWINDOW, 25, 113, "透明", alphaBoxItems);
const RES_DIALOG colorBoxDialog = DialogAtOrigin(TRUE, TOOL_BOX_STYLE, WS_EX_TOOLWINDOW, 25, 148, "ｶﾗｰ", colorBoxItems);
