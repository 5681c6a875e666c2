#pragma once

// Measurements the benchmarks share.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

// The time of work and the peak resident memory it adds, measured here: the memory
// is counted from what the process holds when the work starts.
inline Measure MeasureHere(const std::function<void()>& work)
{
    // Memory freed before must not be reused unseen: give it back, and start the peak
    // from here.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    long before = StatusKb("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    work();
    Measure out;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.peakBytes = static_cast<double>((StatusKb("VmHWM:") - before) * 1024);
    return out;
}

// The measure a child process writes into fd, read by the parent once the child ends;
// none unless the child ended well (a crash in its teardown spoils its measure too).
inline Measure AwaitChild(pid_t pid, int fds[2])
{
    Measure m;
    close(fds[1]);
    if (pid < 0 || read(fds[0], &m, sizeof m) != sizeof m) m = Measure();
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) m = Measure();
    return m;
}

inline void SendMeasure(int fd, const Measure& m)
{
    if (write(fd, &m, sizeof m) != sizeof m) _exit(1);
}

// The time of work and the peak resident memory it adds, measured in a child
// process, so that one measurement cannot hide another.
inline Measure InChild(const std::function<void()>& work)
{
    int fds[2];
    if (pipe(fds) != 0) return Measure();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        SendMeasure(fds[1], MeasureHere(work));
        _exit(0);
    }
    return AwaitChild(pid, fds);
}

// A fresh process: the program started again (fork and exec) with
// kFreshRunFlag, the pipe's end and args. Its main answers with AnswerFreshRun. Unlike
// InChild, nothing the parent or an earlier case left in its heap (memory freed but
// kept by the allocator, pages shared with the parent) can shape the measure: every
// run starts from the same state, ours and the floor's alike.
inline constexpr const char* kFreshRunFlag = "--fresh-run";

inline Measure InFreshProcess(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe(fds) != 0) return Measure();
    std::vector<std::string> words{"/proc/self/exe", kFreshRunFlag, std::to_string(fds[1])};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    return AwaitChild(pid, fds);
}

// In the fresh process (argv[1] is kFreshRunFlag, argv[2] the pipe's end): the work
// measured and sent back. What the work needs ready (its input in memory, the adapter
// loaded) is made before, untimed and outside its peak.
inline int AnswerFreshRun(char** argv, const std::function<void()>& work)
{
    SendMeasure(std::atoi(argv[2]), MeasureHere(work));
    return 0;
}

inline double PeakBytes(const std::function<void()>& work) { return InChild(work).peakBytes; }

inline double Seconds(const std::function<void()>& work)
{
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A folder of the program's own under the temporary folder (made once per stem).
inline std::filesystem::path ScratchFolder(const std::string& stem)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Ours and the floor measured in pairs; the times are the medians of the iterations,
// so that one iteration slowed by the machine does not move the figure.
struct Pair {
    double seconds = 0, floorSeconds = 0;
    double peakBytes = 0, floorPeakBytes = 0;  // the largest of the iterations
};

inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    const size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + half, values.end());
    if (values.size() % 2) return values[half];
    return (values[half] + *std::max_element(values.begin(), values.begin() + half)) / 2;
}

// Each iteration runs the floor, then ours (which gives the iteration's manual time).
inline Pair MeasuredPairs(benchmark::State& state, const std::function<Measure()>& ours,
                          const std::function<Measure()>& floor)
{
    Pair p;
    std::vector<double> seconds, floorSeconds;
    for (auto _ : state) {
        Measure f = floor();
        Measure m = ours();
        if (m.seconds == 0 || f.seconds == 0) state.SkipWithError("a run failed");
        state.SetIterationTime(m.seconds);
        seconds.push_back(m.seconds);
        floorSeconds.push_back(f.seconds);
        p.peakBytes = std::max(p.peakBytes, m.peakBytes);
        p.floorPeakBytes = std::max(p.floorPeakBytes, f.peakBytes);
    }
    p.seconds = Median(std::move(seconds));
    p.floorSeconds = Median(std::move(floorSeconds));
    return p;
}

// Each iteration runs the floor and ours, each in a child process of its own.
inline Pair InChildPairs(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& floor)
{
    return MeasuredPairs(state, [&] { return InChild(ours); }, [&] { return InChild(floor); });
}

// Each iteration runs the floor and ours, each in a fresh process of its own.
inline Pair InFreshPairs(benchmark::State& state, const std::vector<std::string>& ours,
                         const std::vector<std::string>& floor)
{
    return MeasuredPairs(state, [&] { return InFreshProcess(ours); }, [&] { return InFreshProcess(floor); });
}

// Each iteration times ours, then (outside the benchmark's timing) the floor, in this
// process: for work too short to fork for.
inline Pair InProcessPairs(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& floor)
{
    Pair p;
    for (auto _ : state) {
        p.seconds += Seconds(ours);
        state.PauseTiming();
        p.floorSeconds += Seconds(floor);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    p.seconds /= n;
    p.floorSeconds /= n;
    return p;
}

}  // namespace benchsupport
