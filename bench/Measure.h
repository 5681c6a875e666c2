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

struct Measure {
    double seconds = 0;
    double peakBytes = 0;  // peak resident memory the work adds
};

// The time of work and the peak resident memory it adds, measured in a child
// process, so that one measurement cannot hide another.
inline Measure InChild(const std::function<void()>& work)
{
    Measure m;
    int fds[2];
    if (pipe(fds) != 0) return m;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Memory the parent freed must not be reused unseen: give it back, and start
        // the peak from here.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        long before = StatusKb("VmRSS:");
        auto t0 = std::chrono::steady_clock::now();
        work();
        Measure out;
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        out.peakBytes = static_cast<double>((StatusKb("VmHWM:") - before) * 1024);
        if (write(fds[1], &out, sizeof out) != sizeof out) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    if (read(fds[0], &m, sizeof m) != sizeof m) m = Measure();
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return m;
}

inline double PeakBytes(const std::function<void()>& work) { return InChild(work).peakBytes; }

inline double Seconds(const std::function<void()>& work)
{
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace benchsupport
