// The command line of a Linux program in front of the editor's own one-path rule.
#include "platform/host/qt/program_options.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const USAGE =
    "使い方: tavrolin [ファイル.bmp]\n"
    "ビットマップ画像 (.bmp) を描いて編集する小さなペイントソフトです。ファイルを指定すると開きます。\n"
    "  --help     この説明を表示して終了します\n"
    "  --version  バージョンを表示して終了します\n"
    "  --         次の引数をファイル名として扱います (「-」で始まる名前のとき)\n"
    "\n"
    "Usage: tavrolin [FILE.bmp]\n"
    "A small paint program for bitmap pictures (.bmp); opens FILE.bmp when it is given.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --         take the next argument as the file name (for a name starting with \"-\")\n";

}  // namespace

int TakeProgramOptions(int* argc, char** argv)
{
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
        for (int i = 1; i < *argc; ++i) argv[i] = argv[i + 1];
        --*argc;
        return -1;
    }
    // A lone "-" is a name like any other; anything else with a dash is an option we do not have.
    if (first[0] == '-' && first[1] != '\0') {
        std::fprintf(stderr,
                     "tavrolin: 「%s」というオプションはありません。「-」で始まる名前のファイルは "
                     "tavrolin -- %s で開けます (tavrolin --help で使い方を表示します)\n"
                     "tavrolin: unknown option \"%s\"; open a file whose name starts with \"-\" with "
                     "tavrolin -- %s (tavrolin --help shows the usage)\n",
                     first, first, first, first);
        return 2;
    }
    return -1;
}
