// The transparency box: slider and value text, the key button's icons, its state across hiding.
#include <gtest/gtest.h>

#include "app/app.h"
#include "clipboard/clipboard.h"
#include "canvas/floating.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"

namespace {

HWND Slider() { return GetDlgItem(alphaBoxWindow, IDC_ALPHA_SLIDER); }

// The person moves the slider: the control notifies its box as a drag ending at position does.
void SlideTo(Scenario& s, int position)
{
    // TBM_SETPOS only moves the thumb and sends the parent no notification, so the WM_VSCROLL
    // posted next is what makes the box react.
    SendMessageA(Slider(), TBM_SETPOS, TRUE, position);
    PostMessageA(alphaBoxWindow, WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), (LPARAM)Slider());
    s.Idle();
}

std::string ValueText()
{
    char text[16] = {};
    GetDlgItemTextA(alphaBoxWindow, IDC_ALPHA_VALUE, text, sizeof(text));
    return text;
}

HICON KeyImage()
{
    // The button hands back the icon handle it holds, so the tests compare handles, not pixels.
    return (HICON)SendDlgItemMessageA(alphaBoxWindow, IDC_TRANSPARENT_CHECK, BM_GETIMAGE, IMAGE_ICON, 0);
}

// Clicks the centre of the button by its screen position, so the box has to be showing first;
// SlideTo sends its messages straight to the windows and needs no ShowBox.
void ClickKey(Scenario& s)
{
    RECT r;
    GetWindowRect(GetDlgItem(alphaBoxWindow, IDC_TRANSPARENT_CHECK), &r);
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    s.MoveAt(p).PressAt(p).ReleaseAt(p);
}

void ShowBox(Scenario& s)
{
    PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_ALPHA_BOX, 0);
    s.Idle();
}

}  // namespace

TEST(AlphaBox, StartsOpaqueWithTheKeyOff)
{
    Scenario s;
    s.Start();
    EXPECT_EQ(SendMessageA(Slider(), TBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(ValueText(), "0");
    EXPECT_EQ(alpha, 255);
    EXPECT_FALSE(transparentKey);
    EXPECT_EQ(KeyImage(), transparentOffIcon);
    // Without this check the one above would also pass if the icon had failed to load and both
    // handles were null.
    EXPECT_NE(transparentOffIcon, nullptr);
}

TEST(AlphaBox, SliderPositionSetsTextAndAlpha)
{
    Scenario s;
    s.Start();
    const struct {
        int position;
        const char* text;
        int alpha;
    } cases[] = {{100, "100", 155}, {255, "255", 0}, {0, "0", 255}};
    for (const auto& c : cases) {
        SlideTo(s, c.position);
        EXPECT_EQ(ValueText(), c.text);
        EXPECT_EQ(alpha, c.alpha);
    }
}

TEST(AlphaBox, KeyButtonTogglesItsIconAndTheSliderSwitchesItOff)
{
    Scenario s;
    s.Start().NewImage(30, 30);
    ShowBox(s);
    ClickKey(s);
    EXPECT_TRUE(transparentKey);
    EXPECT_EQ(KeyImage(), transparentOnIcon);
    ClickKey(s);
    EXPECT_FALSE(transparentKey);
    EXPECT_EQ(KeyImage(), transparentOffIcon);

    // This third click switches the key on again, so that the slide has something to switch off.
    ClickKey(s);
    SlideTo(s, 40);
    EXPECT_FALSE(transparentKey);
    EXPECT_EQ(IsDlgButtonChecked(alphaBoxWindow, IDC_TRANSPARENT_CHECK), (UINT)BST_UNCHECKED);
    EXPECT_EQ(KeyImage(), transparentOffIcon);
    EXPECT_EQ(alpha, 215);
}

TEST(AlphaBox, ClosingAndShowingAgainKeepsItsState)
{
    Scenario s;
    s.Start().NewImage(30, 30);
    ShowBox(s);
    SlideTo(s, 77);
    // The click must follow the slide, since moving the slider switches the key off.
    ClickKey(s);
    s.CloseBox(alphaBoxWindow);
    EXPECT_FALSE(IsWindowVisible(alphaBoxWindow));
    ShowBox(s);
    EXPECT_EQ(SendMessageA(Slider(), TBM_GETPOS, 0, 0), 77);
    EXPECT_EQ(ValueText(), "77");
    EXPECT_TRUE(transparentKey);
    EXPECT_EQ(KeyImage(), transparentOnIcon);
}

// Any change takes the skew off the floating picture.
TEST(AlphaBox, AChangeResetsTheSkew)
{
    Scenario s;
    s.Start().NewImage(30, 30);
    // The skew is set directly, with a nonzero offset, so that the reset to 0 shows.
    skewActive = true;
    skewOffset = POINT{5, 0};
    SlideTo(s, 10);
    EXPECT_FALSE(skewActive);
    EXPECT_EQ(skewOffset.x, 0);
}
