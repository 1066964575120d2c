// Undo after each kind of gesture, driven through pointer input and the menu on a picture of
// many undo tiles: the canvas bytes of the press come back, and the Undo item follows the state.
#include "tests/canvas/canvas_scenario.h"

namespace {

class UndoScenario : public CanvasScenario {
protected:
    // 300 x 150 at 24 bits spans several tiles each way, so strokes cross tile edges.
    static constexpr int W = 300, H = 150;

    // A picture that is not uniform, so that a fill stops at its lines and an Undo that gave
    // back the wrong tile would show.
    void StartWithLines()
    {
        StartWith(W, H);
        primaryColor = kRed;
        secondaryColor = kBlue;
        UseTool(TOOL_PENCIL);
        s.Drag(0, 0, W - 1, H - 1);
        s.Drag(W - 1, 0, 0, H - 1);
        s.Drag(0, 75, W, 75);
    }
    bool UndoEnabled() { return s.MenuEnabledWhenOpened(IDM_EDIT_UNDO); }
    // Drags a pasted picture by its corner (50, 30) in STEPS moves of (DX, DY) each, then merges it
    // by a click at (MERGE_X, MERGE_Y), away from it.
    void DragPastedPictureThenMerge(int steps, int dx, int dy, int mergeX, int mergeY)
    {
        s.Move(50, 30).Press(50, 30);
        for (int step = 1; step <= steps; step++) s.Move(50 + dx * step, 30 + dy * step);
        s.Release(50 + dx * steps, 30 + dy * steps);
        s.Move(mergeX, mergeY).Click(mergeX, mergeY);
    }
};

// Each gesture that draws, then Undo: the bytes at its press, the state used up.
TEST_F(UndoScenario, EachDrawingGestureIsUndoneToTheBytesOfItsPress)
{
    struct Case {
        const char* what;
        ToolId tool;
        void (*gesture)(Scenario& s);
    };
    const Case cases[] = {
        {"pencil", TOOL_PENCIL, [](Scenario& s) { s.Drag(10, 140, 290, 20); }},
        {"brush", TOOL_BRUSH, [](Scenario& s) { s.Drag(250, 10, 40, 130); }},
        {"line", TOOL_LINE, [](Scenario& s) { s.Drag(5, 70, 295, 80); }},
        {"rectangle", TOOL_RECT, [](Scenario& s) { s.Drag(20, 20, 280, 130); }},
        {"filled rectangle", TOOL_FILLED_RECT, [](Scenario& s) { s.Drag(100, 30, 200, 140); }},
        {"ellipse", TOOL_ELLIPSE, [](Scenario& s) { s.Drag(10, 10, 290, 140); }},
        {"filled ellipse", TOOL_FILLED_ELLIPSE, [](Scenario& s) { s.Drag(60, 60, 240, 100); }},
        {"gradient over the whole picture", TOOL_GRADIENT, [](Scenario& s) { s.Drag(0, 0, W, H); }},
        {"fill", TOOL_FILL, [](Scenario& s) { s.Move(150, 20).Click(150, 20); }},
        {"right-button fill", TOOL_FILL, [](Scenario& s) { s.Move(5, 140).Click(5, 140, HOST_BUTTON_RIGHT); }},
        {"pencil released before any paint", TOOL_PENCIL,
         [](Scenario& s) {
             POINT a = s.ScreenPoint(s.Main(), 20, 20), b = s.ScreenPoint(s.Main(), 280, 120);
             HeadlessMove(a.x, a.y);
             HeadlessPress(a.x, a.y);
             HeadlessMove(b.x, b.y);
             HeadlessRelease(b.x, b.y);
             s.Idle();
         }},
    };
    StartWithLines();
    for (const Case& c : cases) {
        UseTool(c.tool);
        const std::vector<BYTE> atPress = Bytes(canvas);
        c.gesture(s);
        ASSERT_NE(atPress, Bytes(canvas)) << c.what << " drew nothing";
        EXPECT_TRUE(UndoEnabled()) << c.what;
        s.Menu(IDM_EDIT_UNDO);
        EXPECT_EQ(atPress, Bytes(canvas)) << c.what;
        EXPECT_FALSE(UndoEnabled()) << c.what << ": single level";
        c.gesture(s);  // leaves the picture changed for the next case
    }
}

// The picker and the selection save nothing: Undo after them gives back the press of the last
// drawing, marquee and all gone.
TEST_F(UndoScenario, PickerAndSelectionKeepTheStateOfTheLastDrawing)
{
    StartWithLines();
    UseTool(TOOL_BRUSH);
    const std::vector<BYTE> beforeBrush = Bytes(canvas);
    s.Drag(30, 30, 270, 30);
    UseTool(TOOL_PICKER);
    s.Move(150, 30).Click(150, 30);
    EXPECT_TRUE(UndoEnabled()) << "picker";
    UseTool(TOOL_SELECT);
    s.Drag(10, 10, 290, 140);
    EXPECT_TRUE(UndoEnabled()) << "selection";
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(beforeBrush, Bytes(canvas));
    EXPECT_FALSE(UndoEnabled());
    RECT whole = {0, 0, W, H};
    EXPECT_TRUE(EqualRect(&whole, &selection));
}

// A paste moved about and merged is undone as one change: the picture before the paste.
TEST_F(UndoScenario, APasteMovedAndMergedIsUndoneToThePictureBeforeIt)
{
    StartWithLines();
    const std::vector<BYTE> beforePaste = Bytes(canvas);
    PasteOneColor(120, 90, kGreen);
    EXPECT_TRUE(UndoEnabled()) << "the paste saved the state";  // opening the menu merged it
    ASSERT_FALSE(SlotPresent(floating));
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(beforePaste, Bytes(canvas)) << "a paste merged by opening the menu";

    PasteOneColor(120, 90, kGreen);
    s.Drag(60, 45, 200, 100);      // moves the floating picture
    s.Move(5, 145).Click(5, 145);  // a press outside merges it
    ASSERT_FALSE(SlotPresent(floating));
    ASSERT_NE(beforePaste, Bytes(canvas));
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(beforePaste, Bytes(canvas)) << "a paste moved, then merged by a press";
    EXPECT_FALSE(UndoEnabled());
}

// The composite and the merge save the tiles under the picture's path, not the whole canvas: a
// 100 x 60 picture dragged 100 pixels each way over a 1000 x 640 canvas of 120 tiles.
TEST_F(UndoScenario, AFloatingPictureSavesOnlyTheTilesUnderItsPath)
{
    StartWith(1000, 640);
    const std::vector<BYTE> beforePaste = Bytes(canvas);
    PasteOneColor(100, 60, kGreen);
    DragPastedPictureThenMerge(10, 10, 10, 900, 600);
    ASSERT_FALSE(SlotPresent(floating));
    EXPECT_EQ(nullptr, undoImage.bits) << "no whole copy";
    // The path, frame and handle reach bytes 0..3 * 203 and rows 0..163: 3 columns of 256 bytes
    // and, rows being stored bottom-up, the 3 lowest rows of 64 stored rows.
    EXPECT_LE(undoTiles.count, 9);
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(beforePaste, Bytes(canvas));
}

// Once merged, the state keeps only the tiles the picture changed, not those it passed over:
// dragged from the corner to (600, 400), the 100 x 60 picture covers bytes 1800..2099 and stored
// rows 180..239, 2 columns and 2 rows of tiles; undo still gives back the canvas of the paste.
TEST_F(UndoScenario, AMergedPictureKeepsOnlyTheTilesItChanged)
{
    StartWith(1000, 640);
    const std::vector<BYTE> beforePaste = Bytes(canvas);
    PasteOneColor(100, 60, kGreen);
    DragPastedPictureThenMerge(20, 30, 20, 20, 620);
    ASSERT_FALSE(SlotPresent(floating));
    ASSERT_EQ(canvas.bits[size_t(200) * size_t(canvas.stride) + 3 * 633], GetBValue(kGreen)) << "merged there";
    EXPECT_EQ(undoTiles.count, 4);
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(beforePaste, Bytes(canvas));
}

// The snapshot is no copy of the canvas: under a marquee drawn at once it holds the tiles of the
// rectangle's edges (10 + 10 + 7 + 7 less the 4 corners; the 800 x 400 box would be 70 of the 120
// tiles), under a dragged picture those of its path; removing the marquee and the merge still give the pixels back exactly.
TEST_F(UndoScenario, TheSnapshotHoldsOnlyTheTilesDrawnOver)
{
    StartWith(1000, 640);
    const std::vector<BYTE> clean = Bytes(canvas);
    UseTool(TOOL_SELECT);
    Stroke(100, 100, 900, 500);
    ASSERT_TRUE(SnapshotPresent());
    EXPECT_LE(snapshotTiles.count, 30);
    EXPECT_NE(clean, Bytes(canvas)) << "the marquee is in the canvas";
    s.Menu(IDM_EDIT_COPY);
    EXPECT_FALSE(SnapshotPresent());
    EXPECT_EQ(clean, Bytes(canvas)) << "the marquee is gone";

    PasteOneColor(100, 60, kGreen);
    s.Move(50, 30).Press(50, 30);
    for (int step = 1; step <= 10; step++) s.Move(50 + 10 * step, 30 + 10 * step);
    s.Release(150, 130);
    ASSERT_TRUE(SnapshotPresent());
    EXPECT_LE(snapshotTiles.count, 9) << "the tiles under the path, frame and handle";
    s.Move(900, 600).Click(900, 600);
    EXPECT_FALSE(SnapshotPresent());
    std::vector<BYTE> merged = clean;
    for (int y = 100; y < 160; y++)
        for (int x = 100; x < 200; x++) {
            size_t at = size_t(canvas.height - 1 - y) * size_t(canvas.stride) + size_t(3 * x);
            merged[at] = GetBValue(kGreen), merged[at + 1] = GetGValue(kGreen), merged[at + 2] = GetRValue(kGreen);
        }
    EXPECT_EQ(merged, Bytes(canvas)) << "the picture alone, where it was dropped";
}

// New and Open free the state; after them there is nothing to undo.
TEST_F(UndoScenario, NewAndOpenFreeTheState)
{
    StartWithLines();
    UseTool(TOOL_PENCIL);
    s.Drag(10, 10, 100, 100);
    ASSERT_TRUE(UndoEnabled());
    s.NewImage(W, H);
    EXPECT_FALSE(UndoPresent()) << "New";
    EXPECT_FALSE(UndoEnabled()) << "New";

    std::string path = s.WriteFile("open.bmp", MakeBmp24(W, H, kBlue));
    s.Drag(10, 10, 100, 100);
    ASSERT_TRUE(UndoEnabled());
    s.AnswerFile(path).Menu(IDM_FILE_OPEN);
    EXPECT_FALSE(UndoPresent()) << "Open";
    EXPECT_FALSE(UndoEnabled()) << "Open";
}

// Undo in the middle of a line drag takes the rubber band with the pixels it restores: the next
// paint must not invert that band back into the restored picture, and the line still ends the
// gesture as if drawn on the restored picture alone.
TEST_F(UndoScenario, UndoDuringALineDragForgetsTheRubberBand)
{
    StartWithLines();
    UseTool(TOOL_LINE);
    const std::vector<BYTE> atPress = Bytes(canvas);
    s.Move(20, 20).Press(20, 20).Move(200, 60);
    ASSERT_NE(atPress, Bytes(canvas)) << "the band is in the pixels";
    s.Menu(IDM_EDIT_UNDO);
    s.Move(250, 100).Release(250, 100);

    std::vector<BYTE> withLine = Bytes(canvas);
    s.NewImage(W, H);
    // The same picture drawn again without the Undo: the line alone on the restored pixels.
    std::memcpy(canvas.bits, atPress.data(), atPress.size());
    UseTool(TOOL_LINE);
    s.Move(20, 20).Press(20, 20).Move(250, 100).Release(250, 100);
    EXPECT_EQ(Bytes(canvas), withLine);
}

}  // namespace
