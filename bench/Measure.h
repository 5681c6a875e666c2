#pragma once

// Measurements the benchmarks share.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace benchsupport {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:").
inline long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return 0;
}

// The peak resident memory that work adds, in bytes, measured in a child process, so
// that one measurement cannot hide another.
inline double PeakBytes(const std::function<void()>& work)
{
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Memory the parent freed must not be reused unseen: give it back, and start
        // the peak from here.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        long before = StatusKb("VmRSS:");
        work();
        long peak = (StatusKb("VmHWM:") - before) * 1024;
        if (write(fds[1], &peak, sizeof peak) != sizeof peak) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    long peak = 0;
    if (read(fds[0], &peak, sizeof peak) != sizeof peak) peak = 0;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return static_cast<double>(peak);
}

inline double Seconds(const std::function<void()>& work)
{
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace benchsupport
