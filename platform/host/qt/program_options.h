// The program's own command-line options, read in main before Qt or the editor starts.
// Knows nothing of windows or the host; only prints and rewrites the argument vector.
#pragma once

// Takes leading --scale=N options (the last one counts; *scale points at its N, or is null),
// handles --help and --version, refuses other options and drops a leading "--", so that the
// editor sees its one optional path at index 1. Returns the exit status when the program should
// stop here, or -1 to go on with the (possibly shortened) argument vector.
int TakeProgramOptions(int* argc, char** argv, const char** scale);
