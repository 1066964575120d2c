// bmp-roundtrip IN OUT: loads IN as the editor does and saves it as OUT.
// Exit 0 when both succeeded, 2 when IN was refused (OUT not created), 1 when the save failed.
#include "document/bmp_file.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bmp-roundtrip IN OUT\n");
        return 2;
    }
    BmpStatus status = LoadBitmapFile(argv[1]);
    if (status != BMP_OK) {
        std::fprintf(stderr, "%s: refused: %s\n", argv[1], BmpStatusText(status));
        return 2;
    }
    status = SaveBitmapFile(argv[2]);
    ReleaseAllImages();
    if (status != BMP_OK) {
        std::fprintf(stderr, "%s: not saved: %s\n", argv[2], BmpStatusText(status));
        return 1;
    }
    return 0;
}
