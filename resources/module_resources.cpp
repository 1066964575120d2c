// The module's resource set: every resource the editor loads, by type and number.
// Numbers that are not listed here (137, 141 and the rest) have no resource.
#include <iterator>

#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

// Ties each resource number to the object that holds its data, so a loader given the module handle
// can find a resource by type and number. The rows point at four different structs, with icons and
// cursors sharing RES_ICONIMAGE, so the type in a row must agree with the object beside it.
// Artwork objects carry their number in their name because artgen builds the name from the map's
// id: IDB_PENCIL is 104 and pairs with artBitmap104, its selected state 105 with artBitmap105.
static const RES_ENTRY moduleEntries[] = {
    {RT_ICON, IDI_APP, &artIcon101},
    {RT_ICON, IDI_TRANSPARENT_OFF, &artIcon102},
    {RT_ICON, IDI_TRANSPARENT_ON, &artIcon103},
    {RT_BITMAP, IDB_PENCIL, &artBitmap104},
    {RT_BITMAP, IDB_PENCIL_SELECTED, &artBitmap105},
    {RT_BITMAP, IDB_BRUSH, &artBitmap106},
    {RT_BITMAP, IDB_BRUSH_SELECTED, &artBitmap107},
    {RT_BITMAP, IDB_SELECT, &artBitmap108},
    {RT_BITMAP, IDB_SELECT_SELECTED, &artBitmap109},
    {RT_BITMAP, IDB_LINE, &artBitmap110},
    {RT_BITMAP, IDB_LINE_SELECTED, &artBitmap111},
    {RT_BITMAP, IDB_RECT, &artBitmap112},
    {RT_BITMAP, IDB_RECT_SELECTED, &artBitmap113},
    {RT_BITMAP, IDB_FILLED_RECT, &artBitmap114},
    {RT_BITMAP, IDB_FILLED_RECT_SELECTED, &artBitmap115},
    {RT_BITMAP, IDB_ELLIPSE, &artBitmap116},
    {RT_BITMAP, IDB_ELLIPSE_SELECTED, &artBitmap117},
    {RT_BITMAP, IDB_FILLED_ELLIPSE, &artBitmap118},
    {RT_BITMAP, IDB_FILLED_ELLIPSE_SELECTED, &artBitmap119},
    {RT_BITMAP, IDB_FILL, &artBitmap120},
    {RT_BITMAP, IDB_FILL_SELECTED, &artBitmap121},
    {RT_BITMAP, IDB_ARROW_BURST, &artBitmap122},
    {RT_BITMAP, IDB_ARROW_BURST_SELECTED, &artBitmap123},
    {RT_BITMAP, IDB_PICKER, &artBitmap124},
    {RT_BITMAP, IDB_PICKER_SELECTED, &artBitmap125},
    {RT_BITMAP, IDB_GRADIENT, &artBitmap126},
    {RT_BITMAP, IDB_GRADIENT_SELECTED, &artBitmap127},
    {RT_CURSOR, IDC_CURSOR_PENCIL, &artCursor128},
    {RT_CURSOR, IDC_CURSOR_BRUSH, &artCursor129},
    {RT_CURSOR, IDC_CURSOR_CROSSHAIR, &artCursor130},
    {RT_CURSOR, IDC_CURSOR_BUCKET, &artCursor131},
    {RT_CURSOR, IDC_CURSOR_TARGET, &artCursor132},
    {RT_CURSOR, IDC_CURSOR_DROPPER, &artCursor133},
    {RT_CURSOR, IDC_CURSOR_MOVE, &artCursor134},
    {RT_CURSOR, IDC_CURSOR_SKEW, &artCursor135},
    {RT_MENU, IDR_MAIN_MENU, &mainMenu},
    {RT_DIALOG, IDD_IMAGE_SIZE, &imageSizeDialog},
    {RT_DIALOG, IDD_ALPHA_BOX, &alphaBoxDialog},
    {RT_DIALOG, IDD_COLOR_BOX, &colorBoxDialog},
};

// The count comes from the array itself, now 39 rows, so a new row needs no second edit. Code
// outside sees the table only through this object, whose address icon_png.cpp casts to the
// HINSTANCE it gives LoadIconA.
const RES_SET moduleResources = {moduleEntries, static_cast<int>(std::size(moduleEntries))};
