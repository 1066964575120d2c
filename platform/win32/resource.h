// The module's resource set: the menu, dialog templates and images a program links in.
// Data shapes only; the program defines moduleResources and the window runtime reads it.
#pragma once

#include "platform/win32/base.h"

#define RT_CURSOR 1
#define RT_BITMAP 2
#define RT_ICON 3
#define RT_MENU 4
#define RT_DIALOG 5

// One menu entry in template order: a pop-up's entries follow it up to the one marked MF_END.
struct RES_MENUITEM {
    WORD flags;   // MF_POPUP, MF_SEPARATOR, MF_END
    WORD id;      // command number; 0 for pop-ups and separators
    LPCSTR text;  // UTF-8; "&" marks the mnemonic
};

struct RES_MENU {
    const RES_MENUITEM* items;
    int count;
};

// One control of a dialog template, positions and sizes in dialog units.
struct RES_DLGITEM {
    int id;
    LPCSTR className;  // "button", "edit", "static", "msctls_updown32", "msctls_trackbar32"
    LPCSTR text;
    DWORD style;  // full style, WS_CHILD | WS_VISIBLE included
    DWORD exStyle;
    SHORT x, y, cx, cy;
};

struct RES_DIALOG {
    BOOL extended;  // stored in the extended template form
    DWORD style;
    DWORD exStyle;
    SHORT x, y, cx, cy;
    LPCSTR caption;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charset;
    LPCSTR faceName;
    const RES_DLGITEM* items;
    int count;
};

// A bitmap: a packed DIB (BITMAPINFOHEADER, color table, bottom-up rows).
struct RES_BITMAP {
    const BYTE* dib;
    DWORD size;
};

// A cursor or an icon: an XOR image and an AND mask, both packed DIBs of the same size.
// Mask 1 with XOR black is transparent, mask 1 with XOR white inverts the screen.
struct RES_ICONIMAGE {
    const BYTE* colorDib;
    DWORD colorSize;
    const BYTE* maskDib;  // 1 bit per pixel
    DWORD maskSize;
    POINT hotspot;  // cursors only
};

struct RES_ENTRY {
    WORD type;  // RT_*
    WORD id;
    const void* data;  // RES_MENU, RES_DIALOG, RES_BITMAP or RES_ICONIMAGE by type
};

struct RES_SET {
    const RES_ENTRY* entries;
    int count;
};

// Defined by the program (its resources/ folder), as a linker places resources in a module.
extern const RES_SET moduleResources;
// Looks an entry up by type and number; null when the set has none.
const RES_ENTRY* FindModuleResource(HINSTANCE instance, WORD type, WORD id);
