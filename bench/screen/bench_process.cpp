/*
 * Writes the benchmark picture, starts and ends programs as child processes, and reads their
 * memory by the pid StartProgram returns, which holds until EndProgram reaps the child.
 */
#include "bench_process.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

void WriteSolidBmp(const std::string& path, int side, unsigned long color)
{
    std::vector<unsigned char> header(54, 0);
    // BMP rows are padded to a multiple of 4 bytes: side 5 needs 15, so the stride is 16.
    size_t stride = (static_cast<size_t>(side) * 3 + 3) & ~size_t(3);
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = (v >> (8 * i)) & 0xFF;
    };
    header[0] = 'B', header[1] = 'M';
    put32(2, static_cast<uint32_t>(54 + stride * side));
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    header[26] = 1, header[28] = 24;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(header.data()), 54);
    std::vector<char> row(stride, 0);
    // Lowest byte first, as BMP wants blue, green, red: 0x406080 is stored as 80 60 40.
    for (int x = 0; x < side; ++x)
        row[3 * x] = static_cast<char>(color & 0xFF), row[3 * x + 1] = static_cast<char>((color >> 8) & 0xFF),
                row[3 * x + 2] = static_cast<char>((color >> 16) & 0xFF);
    for (int y = 0; y < side; ++y) f.write(row.data(), static_cast<std::streamsize>(stride));
}

pid_t StartProgram(const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    return pid;
}

void EndProgram(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

double StatusMiB(pid_t pid, const char* field)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line, name(field);
    while (std::getline(f, line))
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size()) / 1024.0;
    return -1;
}
