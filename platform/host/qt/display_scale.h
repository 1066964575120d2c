// The Qt host's one whole-number display scale, chosen from the person's option and what the
// desktop asks for. Plain C++ that reads no environment itself, so every source can be tested.
#pragma once

#include <cstddef>

constexpr int kMaxDisplayScale = 8;

// What the scale is chosen from; null (or 0) for a source that is not set.
struct ScaleSources {
    const char* option;                // --scale=N
    const char* tavrolinScale;         // TAVROLIN_SCALE
    const char* qtScaleFactor;         // QT_SCALE_FACTOR
    const char* qtScreenScaleFactors;  // QT_SCREEN_SCALE_FACTORS: "2", "1.5;1" or "DP-1=2;HDMI-1=1"
    const char* gdkScale;              // GDK_SCALE
    double (*xftDpi)();                // reads Xft.dpi of the X resources (0 without); asked last
};

// A scale the person chose: a whole number from 1 to kMaxDisplayScale; 0 when it is not one.
int ParseChosenScale(const char* text);
// The person's choice first (--scale, then TAVROLIN_SCALE); else the first desktop setting that
// is set and readable, in the order of the fields, rounded to the nearest whole number (1.5 gives
// 2), at least 1 and at most kMaxDisplayScale; 1 when nothing is set.
int ChooseDisplayScale(const ScaleSources& sources);
// The per-screen list of QT_SCREEN_SCALE_FACTORS when it is what decides (no --scale,
// TAVROLIN_SCALE or QT_SCALE_FACTOR before it, and it gives some screen a factor): the scale
// then follows the screen the main window is on. Null when one scale holds for every screen.
const char* ScreenScaleList(const ScaleSources& sources);
// The whole scale a list of QT_SCREEN_SCALE_FACTORS gives the screen of this name and position:
// an entry "NAME=F" of its name, or the plain entry "F" at its position; 1 for a screen it leaves
// out, as Qt gives it.
int ScreenScaleOf(const char* list, const char* name, int index);
// The value of Xft.dpi in an X resource string (the root window's RESOURCE_MANAGER); 0 without.
double XftDpiOf(const char* resources, size_t length);
