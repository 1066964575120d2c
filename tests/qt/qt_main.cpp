// The Qt host tests' main: the display first, then one QApplication for every test.
#include "qt_fixture.h"

int main(int argc, char** argv) { return RunQtTests(argc, argv); }
