// Build-time tool: turns the text pixel maps of resources/art/ into packed DIBs in a C++ source.
// Usage: artgen OUT.cpp PALETTE.txt MAP.txt... ; a button map also yields its selected state.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Limits of what a map may describe; the resources are small.
constexpr int MAX_SIDE = 64;
constexpr int TABLE_ENTRIES = 16;

// The fixed characters of a button map's frame.
constexpr char BORDER = 'K';
constexpr char HIGHLIGHT = 'W';
constexpr char SHADOW = 'd';
constexpr char FACE = '.';

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

enum Ink { INK_COLOR, INK_TRANSPARENT, INK_INVERT };

struct LegendEntry {
    Ink ink = INK_COLOR;
    Rgb color;
    Rgb selected;  // the color of this pixel in a button's selected state
    bool hasSelected = false;
};

struct ArtMap {
    std::string path;
    std::string kind;  // bitmap, cursor or icon
    int id = 0;
    int selectedId = 0;
    int width = 0, height = 0;
    int depth = 0;
    std::string table;  // vga or own
    int hotX = 0, hotY = 0;
    std::vector<std::pair<char, LegendEntry>> legend;  // in file order
    std::vector<std::string> rows;
};

// One decoded image: a color per pixel, with the transparent and inverting inks kept apart.
struct Picture {
    int width = 0, height = 0;
    std::vector<Ink> ink;
    std::vector<Rgb> color;
};

std::vector<Rgb> vgaPalette;

[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    std::fprintf(stderr, "artgen: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

bool ReadRgb(std::istringstream& in, Rgb& out)
{
    if (!(in >> out.r >> out.g >> out.b)) return false;
    return out.r >= 0 && out.r <= 255 && out.g >= 0 && out.g <= 255 && out.b >= 0 && out.b <= 255;
}

void ReadPalette(const std::string& path)
{
    std::ifstream file(path);
    if (!file) Fail(path, "cannot open");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        Rgb c;
        if (!ReadRgb(in, c)) Fail(path, "bad color line: " + line);
        vgaPalette.push_back(c);
    }
    if (static_cast<int>(vgaPalette.size()) != TABLE_ENTRIES) Fail(path, "the palette needs 16 colors");
}

void ReadLegendLine(ArtMap& art, const std::string& line)
{
    if (line.size() < 3 || line[1] != ' ') Fail(art.path, "bad legend line: " + line);
    char ch = line[0];
    std::istringstream in(line.substr(2));
    LegendEntry entry;
    std::string word;
    if (line.compare(2, 11, "transparent") == 0) {
        entry.ink = INK_TRANSPARENT;
    } else if (line.compare(2, 6, "invert") == 0) {
        entry.ink = INK_INVERT;
    } else {
        if (!ReadRgb(in, entry.color)) Fail(art.path, "bad legend color: " + line);
        entry.selected = entry.color;
        std::streampos mark = in.tellg();
        if (in >> word && word == "=>") {
            if (!ReadRgb(in, entry.selected)) Fail(art.path, "bad selected color: " + line);
            entry.hasSelected = true;
        } else {
            in.clear();
            in.seekg(mark);
        }
    }
    for (auto& [c, e] : art.legend)
        if (c == ch) Fail(art.path, std::string("character defined twice: ") + ch);
    art.legend.push_back({ch, entry});
}

ArtMap ReadArt(const std::string& path)
{
    ArtMap art;
    art.path = path;
    std::ifstream file(path);
    if (!file) Fail(path, "cannot open");
    std::string line;
    enum { HEADER, LEGEND, MAP } section = HEADER;
    while (std::getline(file, line)) {
        if (section != MAP && (line.empty() || line[0] == '#')) continue;
        if (section == HEADER) {
            std::istringstream in(line);
            std::string key;
            in >> key;
            bool ok = true;
            if (key == "bitmap" || key == "cursor" || key == "icon") {
                art.kind = key;
                ok = static_cast<bool>(in >> art.id);
            } else if (key == "selected") {
                ok = static_cast<bool>(in >> art.selectedId);
            } else if (key == "size") {
                ok = static_cast<bool>(in >> art.width >> art.height);
            } else if (key == "depth") {
                ok = static_cast<bool>(in >> art.depth);
            } else if (key == "table") {
                ok = static_cast<bool>(in >> art.table);
            } else if (key == "hotspot") {
                ok = static_cast<bool>(in >> art.hotX >> art.hotY);
            } else if (key == "legend") {
                section = LEGEND;
            } else {
                ok = false;
            }
            if (!ok) Fail(path, "bad header line: " + line);
        } else if (section == LEGEND) {
            if (line == "map") {
                section = MAP;
            } else {
                ReadLegendLine(art, line);
            }
        } else {
            art.rows.push_back(line);
        }
    }
    if (art.kind.empty() || art.id <= 0) Fail(path, "missing kind and number");
    if (art.width <= 0 || art.height <= 0 || art.width > MAX_SIDE || art.height > MAX_SIDE) Fail(path, "bad size");
    if (art.depth == 4 && art.table != "vga" && art.table != "own") Fail(path, "a 4-bit image needs table vga or own");
    if (static_cast<int>(art.rows.size()) != art.height) Fail(path, "row count differs from the height");
    for (size_t y = 0; y < art.rows.size(); y++)
        if (static_cast<int>(art.rows[y].size()) != art.width)
            Fail(path, "row " + std::to_string(y) + " is not " + std::to_string(art.width) + " characters");
    return art;
}

const LegendEntry& Lookup(const ArtMap& art, char ch, int x, int y)
{
    for (auto& [c, e] : art.legend)
        if (c == ch) return e;
    Fail(art.path, "pixel " + std::to_string(x) + "," + std::to_string(y) + " uses '" + ch + "', not in the legend");
}

Picture Decode(const ArtMap& art)
{
    Picture pic;
    pic.width = art.width;
    pic.height = art.height;
    for (int y = 0; y < art.height; y++)
        for (int x = 0; x < art.width; x++) {
            const LegendEntry& e = Lookup(art, art.rows[y][x], x, y);
            pic.ink.push_back(e.ink);
            pic.color.push_back(e.color);
        }
    return pic;
}

// The color of one of the frame's fixed characters, which every button legend must define.
Rgb FrameColor(const ArtMap& art, char ch)
{
    for (auto& [c, e] : art.legend)
        if (c == ch && e.ink == INK_COLOR) return e.color;
    Fail(art.path, std::string("the legend lacks the frame color '") + ch + "'");
}

// The standard frame of a normal-state button: black border, white top and left line,
// two-pixel dark gray band along the right and bottom.
char NormalFrameAt(int x, int y, int w, int h)
{
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return BORDER;
    if (x >= w - 3 || y >= h - 3) return SHADOW;
    if (x == 1 || y == 1) return HIGHLIGHT;
    return 0;
}

// The pressed frame: the same black border and a two-pixel dark gray band along the top and left.
bool SelectedFrameAt(int x, int y, int w, int h, char& out)
{
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
        out = BORDER;
        return true;
    }
    if (x <= 2 || y <= 2) {
        out = SHADOW;
        return true;
    }
    return false;
}

void CheckButtonFrame(const ArtMap& art)
{
    for (int y = 0; y < art.height; y++)
        for (int x = 0; x < art.width; x++) {
            char want = NormalFrameAt(x, y, art.width, art.height);
            if (want && art.rows[y][x] != want)
                Fail(art.path,
                     "frame pixel " + std::to_string(x) + "," + std::to_string(y) + " should be '" + want + "'");
        }
}

// The selected state: the frame pressed in, a checkerboard face (white where x + y is odd),
// and the picture moved one pixel right and down in its selected colors.
Picture DeriveSelected(const ArtMap& art)
{
    int w = art.width, h = art.height;
    const Rgb face = FrameColor(art, FACE);
    const Rgb white = FrameColor(art, HIGHLIGHT);
    Picture pic;
    pic.width = w;
    pic.height = h;
    pic.ink.assign(w * h, INK_COLOR);
    pic.color.assign(w * h, face);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            char frame;
            if (SelectedFrameAt(x, y, w, h, frame)) {
                pic.color[y * w + x] = FrameColor(art, frame);
                continue;
            }
            pic.color[y * w + x] = (x + y) % 2 == 1 ? white : face;
            int sx = x - 1, sy = y - 1;
            if (NormalFrameAt(sx, sy, w, h)) continue;
            char ch = art.rows[sy][sx];
            if (ch == FACE) continue;
            pic.color[y * w + x] = Lookup(art, ch, sx, sy).selected;
        }
    return pic;
}

// Black picture pixels turn dark red when pressed unless the legend says otherwise.
void ApplyDefaultSelectedColors(ArtMap& art)
{
    const Rgb black{0, 0, 0}, darkRed{128, 0, 0};
    for (auto& [c, e] : art.legend)
        if (!e.hasSelected && e.color == black) e.selected = darkRed;
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t Stride(int width, int depth) { return ((static_cast<uint32_t>(width) * depth + 31) / 32) * 4; }

void PutHeader(std::vector<uint8_t>& out, int w, int h, int depth, int tableEntries)
{
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(h));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(depth));
    Put32(out, 0);
    Put32(out, Stride(w, depth) * h);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(tableEntries));
    Put32(out, 0);
}

void PutTable(std::vector<uint8_t>& out, const std::vector<Rgb>& table)
{
    for (const Rgb& c : table) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

int TableIndex(const std::vector<Rgb>& table, const Rgb& c, const std::string& where)
{
    for (size_t i = 0; i < table.size(); i++)
        if (table[i] == c) return static_cast<int>(i);
    Fail(where, "color " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
                    " is not in the color table");
}

// What a pixel holds in the color image: transparent pixels are black, inverting ones white.
Rgb XorColor(const Picture& pic, int i)
{
    if (pic.ink[i] == INK_TRANSPARENT) return Rgb{0, 0, 0};
    if (pic.ink[i] == INK_INVERT) return Rgb{255, 255, 255};
    return pic.color[i];
}

std::vector<uint8_t> ColorDib(const Picture& pic, int depth, const std::vector<Rgb>& table, const std::string& where)
{
    std::vector<uint8_t> out;
    PutHeader(out, pic.width, pic.height, depth, static_cast<int>(table.size()));
    PutTable(out, table);
    uint32_t stride = Stride(pic.width, depth);
    for (int row = pic.height - 1; row >= 0; row--) {
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < pic.width; x++) {
            int i = row * pic.width + x;
            Rgb c = XorColor(pic, i);
            if (depth == 4) {
                int index = TableIndex(table, c, where);
                line[x / 2] |= x % 2 == 0 ? index << 4 : index;
            } else if (depth == 24) {
                line[x * 3] = c.b;
                line[x * 3 + 1] = c.g;
                line[x * 3 + 2] = c.r;
            } else {
                line[x * 4] = c.b;
                line[x * 4 + 1] = c.g;
                line[x * 4 + 2] = c.r;
                line[x * 4 + 3] = pic.ink[i] == INK_COLOR ? 255 : 0;
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// The AND mask: 1 where the screen shows through (transparent) or is inverted.
std::vector<uint8_t> MaskDib(const Picture& pic)
{
    std::vector<uint8_t> out;
    PutHeader(out, pic.width, pic.height, 1, 2);
    PutTable(out, {Rgb{0, 0, 0}, Rgb{255, 255, 255}});
    uint32_t stride = Stride(pic.width, 1);
    for (int row = pic.height - 1; row >= 0; row--) {
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < pic.width; x++)
            if (pic.ink[row * pic.width + x] != INK_COLOR) line[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// A table of its own: the legend's colors in legend order, then black up to 16 entries.
std::vector<Rgb> OwnTable(const std::vector<Rgb>& colors, const std::string& where)
{
    std::vector<Rgb> table;
    for (const Rgb& c : colors) {
        bool known = false;
        for (const Rgb& t : table) known = known || t == c;
        if (!known) table.push_back(c);
    }
    if (static_cast<int>(table.size()) > TABLE_ENTRIES) Fail(where, "more than 16 colors");
    table.resize(TABLE_ENTRIES, Rgb{0, 0, 0});
    return table;
}

void EmitBytes(std::ostringstream& out, const std::string& name, const std::vector<uint8_t>& bytes)
{
    out << "static const BYTE " << name << "[" << bytes.size() << "] = {";
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i % 16 == 0) out << "\n   ";
        out << " " << static_cast<int>(bytes[i]) << ",";
    }
    out << "\n};\n";
}

void EmitBitmap(std::ostringstream& out, int id, const std::vector<uint8_t>& dib)
{
    std::string name = "artBitmap" + std::to_string(id);
    EmitBytes(out, name + "Dib", dib);
    out << "const RES_BITMAP " << name << " = {" << name << "Dib, sizeof(" << name << "Dib)};\n\n";
}

void EmitIconImage(std::ostringstream& out, const std::string& name, const std::vector<uint8_t>& color,
                   const std::vector<uint8_t>& mask, int hotX, int hotY)
{
    EmitBytes(out, name + "Color", color);
    EmitBytes(out, name + "Mask", mask);
    out << "const RES_ICONIMAGE " << name << " = {" << name << "Color, sizeof(" << name << "Color), " << name
        << "Mask, sizeof(" << name << "Mask), {" << hotX << ", " << hotY << "}};\n\n";
}

void EmitButton(std::ostringstream& out, ArtMap& art)
{
    if (art.depth != 4) Fail(art.path, "button bitmaps are 4 bits per pixel");
    CheckButtonFrame(art);
    std::vector<Rgb> normalColors, selectedColors;
    for (auto& [c, e] : art.legend) {
        if (e.ink != INK_COLOR) Fail(art.path, "a bitmap has no transparent or inverting pixels");
        normalColors.push_back(e.color);
    }
    ApplyDefaultSelectedColors(art);
    Picture normal = Decode(art);
    std::vector<Rgb> normalTable = art.table == "own" ? OwnTable(normalColors, art.path) : vgaPalette;
    EmitBitmap(out, art.id, ColorDib(normal, 4, normalTable, art.path));
    if (art.selectedId == 0) return;
    Picture selected = DeriveSelected(art);
    for (char frame : {BORDER, SHADOW, HIGHLIGHT, FACE}) selectedColors.push_back(FrameColor(art, frame));
    for (auto& [c, e] : art.legend) selectedColors.push_back(e.selected);
    std::vector<Rgb> selectedTable = art.table == "own" ? OwnTable(selectedColors, art.path) : vgaPalette;
    EmitBitmap(out, art.selectedId, ColorDib(selected, 4, selectedTable, art.path));
}

void EmitArt(std::ostringstream& out, ArtMap& art)
{
    if (art.kind == "bitmap") {
        EmitButton(out, art);
        return;
    }
    Picture pic = Decode(art);
    bool cursor = art.kind == "cursor";
    if (cursor && art.depth != 24 && art.depth != 32) Fail(art.path, "cursors are 24 or 32 bits per pixel");
    if (!cursor && art.depth != 4) Fail(art.path, "icons are 4 bits per pixel");
    if (cursor && (art.hotX < 0 || art.hotY < 0 || art.hotX >= art.width || art.hotY >= art.height))
        Fail(art.path, "hotspot outside the image");
    std::vector<Rgb> table = art.depth == 4 ? vgaPalette : std::vector<Rgb>{};
    std::string name = (cursor ? "artCursor" : "artIcon") + std::to_string(art.id);
    EmitIconImage(out, name, ColorDib(pic, art.depth, table, art.path), MaskDib(pic), cursor ? art.hotX : 0,
                  cursor ? art.hotY : 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) Fail("usage", "artgen OUT.cpp PALETTE.txt MAP.txt...");
    ReadPalette(argv[2]);
    std::ostringstream out;
    out << "// Written by resources/tools/artgen.cpp from the pixel maps in resources/art/; do not edit.\n"
        << "#include \"platform/win32.h\"\n#include \"resources/resources.h\"\n\n";
    for (int i = 3; i < argc; i++) {
        ArtMap art = ReadArt(argv[i]);
        EmitArt(out, art);
    }
    std::ofstream file(argv[1]);
    file << out.str();
    if (!file) Fail(argv[1], "cannot write");
    return 0;
}
