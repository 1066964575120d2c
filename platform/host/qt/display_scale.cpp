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
    if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0) return 0;
    return value;
}

int Rounded(double factor)
{
    double n = std::floor(factor + 0.5);
    if (n < 1) return 1;
    if (n > kMaxDisplayScale) return kMaxDisplayScale;
    return static_cast<int>(n);
}

// The first screen's factor of QT_SCREEN_SCALE_FACTORS, with or without a screen name.
double FirstScreenFactor(const char* list)
{
    if (!list) return 0;
    std::string first(list, std::strcspn(list, ";"));
    size_t named = first.find('=');
    if (named != std::string::npos) first = first.substr(named + 1);
    return ParseFactor(first.c_str());
}

}  // namespace

int ParseChosenScale(const char* text)
{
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
    for (double factor :
         {ParseFactor(s.qtScaleFactor), FirstScreenFactor(s.qtScreenScaleFactors), ParseFactor(s.gdkScale)}) {
        if (factor > 0) return Rounded(factor);
    }
    double dpi = s.xftDpi ? s.xftDpi() : 0;
    return dpi > 0 ? Rounded(dpi / 96.0) : 1;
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
            std::string value = all.substr(line + key.size(), end - line - key.size());
            size_t from = value.find_first_not_of(" \t");
            size_t to = value.find_last_not_of(" \t\r");
            if (from == std::string::npos) return 0;
            return ParseFactor(value.substr(from, to - from + 1).c_str());
        }
        line = end + 1;
    }
    return 0;
}
