// The command line of a Linux program in front of the editor's own one-path rule.
#include "platform/host/qt/program_options.h"

#include "platform/host/qt/display_scale.h"

#include <cstdio>
#include <cstring>

namespace {

// Consumes the options at the front of the argument vector in place, so that main can hand the
// rest to the editor. Scale options are stripped in a loop first; then the argument now at index 1
// is compared with the help, version and separator words, and any other option is refused. Help
// and version text goes to stdout with status 0, refusals go to stderr with status 2. main calls
// this before QtPrepareEnvironment, which takes the scale chosen here.
const char* const USAGE =
    "使い方: tavrolin [--scale=N] [ファイル.bmp]\n"
    "ビットマップ画像 (.bmp) を描いて編集する小さなペイントソフトです。ファイルを指定すると開きます。\n"
    "  --scale=N  画面の 1 ピクセルを N×N ピクセルで表示します (N は 1〜8 の整数)。画像の 1 ピクセルは\n"
    "             ぼかさずにそのまま N 倍になります。--scale=1 は画面のピクセルそのままです。\n"
    "             指定しないときは環境変数 TAVROLIN_SCALE=N、なければデスクトップの設定\n"
    "             (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, GDK_SCALE, Xft.dpi/96 の順) を\n"
    "             四捨五入した整数 (1.25 は 1、1.5 は 2) を使います。QT_SCREEN_SCALE_FACTORS が画面ごとに\n"
    "             違うときは、メイン ウィンドウのある画面の倍率にプログラム全体が従います\n"
    "  --help     この説明を表示して終了します\n"
    "  --version  バージョンを表示して終了します\n"
    "  --         次の引数をファイル名として扱います (「-」で始まる名前のとき)\n"
    "\n"
    "Usage: tavrolin [--scale=N] [FILE.bmp]\n"
    "A small paint program for bitmap pictures (.bmp); opens FILE.bmp when it is given.\n"
    "  --scale=N  show every pixel of the program as N x N screen pixels (N a whole number, 1 to 8);\n"
    "             a picture pixel is enlarged as it is, never blurred. --scale=1 gives screen pixels.\n"
    "             Without it TAVROLIN_SCALE=N is used, else the desktop's setting (QT_SCALE_FACTOR,\n"
    "             QT_SCREEN_SCALE_FACTORS, GDK_SCALE, Xft.dpi/96, the first that is set) rounded to\n"
    "             the nearest whole number (1.25 gives 1, 1.5 gives 2); where QT_SCREEN_SCALE_FACTORS\n"
    "             differs by screen, the whole program follows the screen the main window is on\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --         take the next argument as the file name (for a name starting with \"-\")\n";

// An array rather than a pointer, so sizeof gives its length; the - 1 at each use leaves out the
// terminating NUL.
const char SCALE_OPTION[] = "--scale=";

}  // namespace

int TakeProgramOptions(int* argc, char** argv, const char** scale)
{
    *scale = nullptr;
    // The scale goes before everything else, so that a file name after it stays a file name.
    while (*argc >= 2 && std::strncmp(argv[1], SCALE_OPTION, sizeof SCALE_OPTION - 1) == 0) {
        // Points into the argument string itself, so it stays valid when the shift below moves
        // only the pointers.
        const char* value = argv[1] + sizeof SCALE_OPTION - 1;
        if (!ParseChosenScale(value)) {
            std::fprintf(stderr,
                         "tavrolin: 「%s」の倍率は 1 から %d までの整数で指定してください (例: --scale=2)\n"
                         "tavrolin: the scale in \"%s\" must be a whole number from 1 to %d (for example "
                         "--scale=2)\n",
                         argv[1], kMaxDisplayScale, argv[1], kMaxDisplayScale);
            // A bad value ends the run even if a good one follows: "--scale=x --scale=2" stops
            // here.
            return 2;
        }
        *scale = value;
        // The last step copies argv[*argc], the terminating null, so the vector stays
        // null-terminated: {tavrolin, --scale=2, a.bmp, null} with a count of 3 becomes {tavrolin,
        // a.bmp, null} with 2.
        for (int i = 1; i < *argc; ++i) argv[i] = argv[i + 1];
        --*argc;
    }
    if (*argc < 2) return -1;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("tavrolin %s\n", TAVROLIN_VERSION);
        return 0;
    }
    if (std::strcmp(first, "--") == 0) {
        // Returning right after this shift leaves the next argument unexamined, so "-- --help"
        // opens a file named --help.
        for (int i = 1; i < *argc; ++i) argv[i] = argv[i + 1];
        --*argc;
        return -1;
    }
    // A lone "-" is a name like any other; anything else with a dash is an option we do not have.
    if (first[0] == '-' && first[1] != '\0') {
        // A scale written without "=", as in "--scale 2", ends up here too.
        std::fprintf(stderr,
                     "tavrolin: 「%s」というオプションはありません。「-」で始まる名前のファイルは "
                     "tavrolin -- %s で開けます (tavrolin --help で使い方を表示します)\n"
                     "tavrolin: unknown option \"%s\"; open a file whose name starts with \"-\" with "
                     "tavrolin -- %s (tavrolin --help shows the usage)\n",
                     first, first, first, first);
        return 2;
    }
    // Arguments after the first are passed on unchecked.
    return -1;
}
