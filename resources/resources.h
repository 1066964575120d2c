// The pieces of the module's resource set: the menu, the dialog templates and the generated artwork.
// Only module_resources.cpp gathers them; the editor reaches them through the window runtime's loaders.
#pragma once

#include "platform/win32.h"

extern const RES_MENU mainMenu;

extern const RES_DIALOG imageSizeDialog;
extern const RES_DIALOG alphaBoxDialog;
extern const RES_DIALOG colorBoxDialog;

// Defined by the source that tools/artgen.cpp writes from the pixel maps in art/.
extern const RES_ICONIMAGE artIcon101;
extern const RES_ICONIMAGE artIcon102;
extern const RES_ICONIMAGE artIcon103;
extern const RES_BITMAP artBitmap104;
extern const RES_BITMAP artBitmap105;
extern const RES_BITMAP artBitmap106;
extern const RES_BITMAP artBitmap107;
extern const RES_BITMAP artBitmap108;
extern const RES_BITMAP artBitmap109;
extern const RES_BITMAP artBitmap110;
extern const RES_BITMAP artBitmap111;
extern const RES_BITMAP artBitmap112;
extern const RES_BITMAP artBitmap113;
extern const RES_BITMAP artBitmap114;
extern const RES_BITMAP artBitmap115;
extern const RES_BITMAP artBitmap116;
extern const RES_BITMAP artBitmap117;
extern const RES_BITMAP artBitmap118;
extern const RES_BITMAP artBitmap119;
extern const RES_BITMAP artBitmap120;
extern const RES_BITMAP artBitmap121;
extern const RES_BITMAP artBitmap122;
extern const RES_BITMAP artBitmap123;
extern const RES_BITMAP artBitmap124;
extern const RES_BITMAP artBitmap125;
extern const RES_BITMAP artBitmap126;
extern const RES_BITMAP artBitmap127;
extern const RES_ICONIMAGE artCursor128;
extern const RES_ICONIMAGE artCursor129;
extern const RES_ICONIMAGE artCursor130;
extern const RES_ICONIMAGE artCursor131;
extern const RES_ICONIMAGE artCursor132;
extern const RES_ICONIMAGE artCursor133;
extern const RES_ICONIMAGE artCursor134;
extern const RES_ICONIMAGE artCursor135;
