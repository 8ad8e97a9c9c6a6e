#pragma once
// A child process of the benchmark with a line-based pipe each way: a forked function or a program.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pool::bench {

/// Reads and writes whole lines on a pair of descriptors.
class LinePipe {
public:
    LinePipe(int readFd, int writeFd) : in_(readFd), out_(writeFd) {}
    /// The next line without its newline, or nothing at the end or after the wait.
    std::optional<std::string> readLine(std::chrono::milliseconds limit);
    void writeLine(const std::string& line);

private:
    int in_;
    int out_;
    std::string buffer_;
};

class ChildProcess {
public:
    /// Forks; the child runs `body` with its end of the pipes and exits with its result.
    static ChildProcess fork(const std::function<int(LinePipe&)>& body);
    /// Starts a program (searched in PATH) in `directory`.
    static ChildProcess spawn(const std::vector<std::string>& argv, const std::string& directory);

    ChildProcess(ChildProcess&&) noexcept;
    ~ChildProcess();

    LinePipe& pipe() { return *pipe_; }
    int pid() const { return pid_; }
    /// Resident memory of the child in kilobytes.
    long residentKb() const;
    /// Ends the child (SIGTERM to this pid) and reaps it.
    void stop();

private:
    ChildProcess(int pid, int readFd, int writeFd);
    int pid_ = -1;
    int readFd_ = -1;
    int writeFd_ = -1;
    std::optional<LinePipe> pipe_;
};

/// Resident memory of a process in kilobytes (0 when unknown).
long residentKbOf(int pid);
/// CPU time a process has used so far, all its threads, user and system, in seconds.
double cpuSecondsOf(int pid);

/// What the scheduler says of a process's threads so far, in seconds: time on a CPU, and time
/// runnable but waiting for one (a process starved of cores shows it here).
struct SchedulerTimes {
    double running = 0;
    double waiting = 0;
};
SchedulerTimes schedulerTimesOf(int pid);

}  // namespace pool::bench
