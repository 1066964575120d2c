// Choosing the display scale: the person's whole number, or the desktop's factor rounded.
#include "platform/host/qt/display_scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A positive factor written as a decimal number, nothing after it; 0 when it is not one.
double ParseFactor(const char* text)
{
    if (!text || !*text) return 0;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // strtod also accepts "inf" and "nan" and turns overflow into infinity, so finiteness is
    // tested too; "2x" fails on its tail.
    if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0) return 0;
    return value;
}

int Rounded(double factor)
{
    // Halves go up: 1.5 gives 2, 1.25 gives 1. The limits are applied while n is still a double,
    // since converting a huge value to int would be undefined.
    double n = std::floor(factor + 0.5);
    if (n < 1) return 1;
    if (n > kMaxDisplayScale) return kMaxDisplayScale;
    return static_cast<int>(n);
}

// The factor of entry `index` of QT_SCREEN_SCALE_FACTORS, and the screen name it has (empty
// for a plain factor); false past the last entry.
bool EntryOf(const char* list, int index, std::string* name, double* factor)
{
    if (!list) return false;
    const char* at = list;
    // Empty entries keep their place: in "2;;3", index 1 is the empty one, with factor 0, and
    // index 2 is 3.
    for (int i = 0; i < index; ++i) {
        at = std::strchr(at, ';');
        if (!at) return false;
        ++at;
    }
    std::string entry(at, std::strcspn(at, ";"));
    size_t named = entry.find('=');
    *name = named == std::string::npos ? std::string() : entry.substr(0, named);
    *factor = ParseFactor(named == std::string::npos ? entry.c_str() : entry.c_str() + named + 1);
    return true;
}

// The first screen's factor of QT_SCREEN_SCALE_FACTORS, with or without a screen name.
double FirstScreenFactor(const char* list)
{
    std::string name;
    double factor = 0;
    return EntryOf(list, 0, &name, &factor) ? factor : 0;
}

}  // namespace

int ParseChosenScale(const char* text)
{
    // strtol would skip spaces and take a sign or leading zeros; requiring a first digit of 1 to 9
    // refuses them. 0 means no choice was made.
    if (!text || *text < '1' || *text > '9') return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > kMaxDisplayScale) return 0;
    return static_cast<int>(value);
}

int ChooseDisplayScale(const ScaleSources& s)
{
    if (int chosen = ParseChosenScale(s.option)) return chosen;
    if (int chosen = ParseChosenScale(s.tavrolinScale)) return chosen;
    // The first usable factor ends the search, even one that rounds to 1.
    for (double factor :
         {ParseFactor(s.qtScaleFactor), FirstScreenFactor(s.qtScreenScaleFactors), ParseFactor(s.gdkScale)}) {
        if (factor > 0) return Rounded(factor);
    }
    double dpi = s.xftDpi ? s.xftDpi() : 0;
    // 96 dpi counts as scale 1, so 144 gives 1.5 and rounds to 2.
    return dpi > 0 ? Rounded(dpi / 96.0) : 1;
}

const char* ScreenScaleList(const ScaleSources& s)
{
    // Keeps the precedence of ChooseDisplayScale: the list counts only when no earlier source
    // decides.
    if (ParseChosenScale(s.option) || ParseChosenScale(s.tavrolinScale) || ParseFactor(s.qtScaleFactor) > 0)
        return nullptr;
    return FirstScreenFactor(s.qtScreenScaleFactors) > 0 ? s.qtScreenScaleFactors : nullptr;
}

int ScreenScaleOf(const char* list, const char* name, int index)
{
    std::string entryName;
    double factor = 0;
    for (int i = 0; EntryOf(list, i, &entryName, &factor); ++i) {
        // A plain factor belongs to the screen at its position, counting named entries too: in
        // "A=2;1.5", screen 1 gets 2. The first match decides, even with an unreadable factor,
        // which gives 1.
        bool forThis = entryName.empty() ? i == index : name && entryName == name;
        if (forThis) return factor > 0 ? Rounded(factor) : 1;
    }
    return 1;
}

double XftDpiOf(const char* resources, size_t length)
{
    if (!resources) return 0;
    std::string all(resources, length);
    const std::string key = "Xft.dpi:";
    for (size_t line = 0; line < all.size();) {
        size_t end = all.find('\n', line);
        if (end == std::string::npos) end = all.size();
        if (all.compare(line, key.size(), key) == 0) {
            // The key holds no newline, so a match ends at or before `end` and the length cannot
            // wrap below zero.
            std::string value = all.substr(line + key.size(), end - line - key.size());
            size_t from = value.find_first_not_of(" \t");
            // ParseFactor refuses anything after the number, so trailing blanks and a carriage
            // return must go first.
            size_t to = value.find_last_not_of(" \t\r");
            if (from == std::string::npos) return 0;
            return ParseFactor(value.substr(from, to - from + 1).c_str());
        }
        line = end + 1;
    }
    return 0;
}
