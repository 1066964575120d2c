// What the screen benchmarks and the latency probe need from outside the X server: a solid
// 24-bit picture to open, programs started and ended, and their memory as /proc says it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

void WriteSolidBmp(const std::string& path, int side, unsigned long color);
pid_t StartProgram(const std::vector<std::string>& args);
void EndProgram(pid_t pid);
// A figure of /proc/PID/status ("VmRSS:", "VmHWM:") in MiB, or -1.
double StatusMiB(pid_t pid, const char* field);
