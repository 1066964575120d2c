// The color box: swatches at start, palette releases, the color chooser, the picker's color.
#include <gtest/gtest.h>

#include "app/app.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

namespace {

const COLORREF white = RGB(255, 255, 255);

// The result is in client coordinates of colorBoxWindow, which is what ClickIn and
// HeadlessScreenPixel expect. Index 0 is the primary swatch, 1 the secondary one, and palette
// entries follow from index 2.
RECT Swatch(int index) { return ControlClientRect(colorBoxWindow, colorBoxControls[index]); }

POINT SwatchCenter(int index)
{
    RECT r = Swatch(index);
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return p;
}

// Reads the color on the screen instead of the variable, so a color that is set but not repainted
// still fails.
COLORREF ShownSwatch(int index)
{
    POINT p = SwatchCenter(index);
    return HeadlessScreenPixel(colorBoxWindow, p.x, p.y);
}

void ReleaseOnSwatch(Scenario& s, int index, int button)
{
    POINT p = SwatchCenter(index);
    s.ClickIn(colorBoxWindow, p.x, p.y, button);
}

// Palette entry n is control n + 2, because the two current-color swatches come first: entry 13 is
// control 15.
const int redEntry = 2 + 13;  // basicColors[13] is red

}  // namespace

TEST(ColorBox, StartsWithTwoWhiteSwatches)
{
    Scenario s;
    s.Start();
    EXPECT_EQ(primaryColor, white);
    EXPECT_EQ(secondaryColor, white);
    EXPECT_EQ(ShownSwatch(0), white);
    EXPECT_EQ(ShownSwatch(1), white);
    EXPECT_EQ(ShownSwatch(2), RGB(0, 0, 0));
    EXPECT_EQ(ShownSwatch(redEntry), RGB(255, 0, 0));
}

// Each button sets its own color and only that swatch is presented again.
TEST(ColorBox, PaletteReleaseSetsOneColorAndRepaintsItsSwatch)
{
    // The swatch number also gives the other swatch as 1 - swatch: 1 for the left button's case, 0
    // for the right button's.
    struct Case {
        int button;
        int swatch;
        COLORREF* color;
    } cases[] = {{HOST_BUTTON_LEFT, 0, &primaryColor}, {HOST_BUTTON_RIGHT, 1, &secondaryColor}};
    for (const Case& c : cases) {
        // A new Scenario does not reset the editor's globals, so the first pass leaves
        // primaryColor red. Without this line the second pass would find swatch 0 red where it
        // expects white. It comes before Start so that the first paint already shows white.
        primaryColor = secondaryColor = white;
        Scenario s;
        s.Start();
        // Start-up painting is left out of the pixel count by resetting only once the editor is
        // idle.
        HeadlessResetCounters();
        ReleaseOnSwatch(s, redEntry, c.button);
        EXPECT_EQ(*c.color, RGB(255, 0, 0));
        EXPECT_EQ(ShownSwatch(c.swatch), RGB(255, 0, 0));
        EXPECT_EQ(ShownSwatch(1 - c.swatch), white);
        // The limit is twice the swatch's area: a swatch of 20 by 10 would allow 400 pixels. The
        // 2LL makes the product 64 bits wide.
        RECT r = Swatch(c.swatch);
        // The dialog and the swatch's frame control each present the swatch once; nothing more.
        EXPECT_LE(HeadlessGetCounters().pixels, 2LL * (r.right - r.left) * (r.bottom - r.top))
            << "only the swatch is presented again";
    }
}

TEST(ColorBox, ReleaseOnASwatchOpensTheChooserForThatSwatch)
{
    Scenario s;
    s.Start();
    // With the two swatches different, the color the chooser opens with tells which one it was
    // opened for.
    ReleaseOnSwatch(s, redEntry, HOST_BUTTON_RIGHT);  // secondary is red, primary white
    s.AnswerColor(RGB(10, 20, 30));
    ReleaseOnSwatch(s, 0, HOST_BUTTON_RIGHT);
    const HeadlessDialogRecord* asked = s.LastDialog(HOST_DIALOG_COLOR);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->color, white) << "the right button on the primary swatch asks for the primary color";
    EXPECT_EQ(asked->owner, colorBoxWindow);
    EXPECT_FALSE(asked->ownerEnabledWhileOpen);
    EXPECT_EQ(primaryColor, RGB(10, 20, 30));
    EXPECT_EQ(ShownSwatch(0), RGB(10, 20, 30));

    // The buttons are crossed here too: the left button, which sets the primary color from the
    // palette, opens the chooser for the secondary one. The record is looked up again because
    // asked belongs to the first dialog.
    s.AnswerCancel();
    ReleaseOnSwatch(s, 1, HOST_BUTTON_LEFT);
    EXPECT_EQ(s.LastDialog(HOST_DIALOG_COLOR)->color, RGB(255, 0, 0));
    EXPECT_EQ(secondaryColor, RGB(255, 0, 0)) << "a cancelled chooser keeps the color";
}

TEST(ColorBox, CustomColorsLastBetweenOpenings)
{
    Scenario s;
    s.Start();
    COLORREF custom[16];
    // Each entry differs from the others, entry 5 being RGB(5, 10, 15), so a shifted or partly
    // copied list shows up.
    for (int i = 0; i < 16; i++) custom[i] = RGB(i, 2 * i, 3 * i);
    HeadlessAnswerColorWithCustom(RGB(1, 1, 1), custom);
    ReleaseOnSwatch(s, 0, HOST_BUTTON_LEFT);
    // The cancelled dialog brings no custom colors of its own, so those in its record must come
    // from the first one. Opening it from the other swatch shows that both share one list.
    s.AnswerCancel();
    ReleaseOnSwatch(s, 1, HOST_BUTTON_LEFT);
    const HeadlessDialogRecord* second = s.LastDialog(HOST_DIALOG_COLOR);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 16; i++) EXPECT_EQ(second->customColors[i], custom[i]) << "entry " << i;
}

TEST(ColorBox, OnlyTheReleaseCounts)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    // The expected color goes from white to black to red, so no step can pass on the result of the
    // one before.
    POINT red = SwatchCenter(redEntry);
    s.PressIn(colorBoxWindow, red.x, red.y).ReleaseIn(mainWindow, 300, 300);
    EXPECT_EQ(primaryColor, white) << "pressed in the box, released outside it";

    POINT black = SwatchCenter(2);
    s.PressIn(colorBoxWindow, red.x, red.y).ReleaseIn(colorBoxWindow, black.x, black.y);
    EXPECT_EQ(primaryColor, RGB(0, 0, 0)) << "the entry under the release wins";

    s.Press(10, 10).ReleaseIn(colorBoxWindow, red.x, red.y);
    EXPECT_EQ(primaryColor, RGB(255, 0, 0)) << "a press on the canvas released over an entry";
}

TEST(ColorBox, PickedColorShowsInItsSwatch)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    ReleaseOnSwatch(s, redEntry, HOST_BUTTON_LEFT);
    s.ClickIn(GetDlgItem(toolboxWindow, TOOL_FILLED_RECT), 14, 14);
    s.Drag(2, 2, 20, 20);
    // The picker needs a red pixel to read; if the filled rectangle did not cover (10, 10), the
    // checks below would say nothing about picking.
    ASSERT_EQ(s.Pixel(10, 10), RGB(255, 0, 0));
    s.ClickIn(GetDlgItem(toolboxWindow, TOOL_PICKER), 14, 14);
    // The right button picks into the secondary color, which is still white here, so red can only
    // come from the canvas.
    s.Move(10, 10).Click(10, 10, HOST_BUTTON_RIGHT);
    EXPECT_EQ(secondaryColor, RGB(255, 0, 0));
    EXPECT_EQ(ShownSwatch(1), RGB(255, 0, 0));
}
