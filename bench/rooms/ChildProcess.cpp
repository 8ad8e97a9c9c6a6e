/*
 * Starts child processes joined to the parent by two pipes, and reads process figures from /proc.
 * fork() and spawn() each make both pipes, split the process and close the ends that side does not
 * use; the parent then holds a ChildProcess whose LinePipe carries whole lines. The LinePipe only
 * borrows the descriptors: ChildProcess closes them in stop(), which its destructor also runs. The
 * functions for CPU time, scheduler times and memory take a bare pid, so they serve any process.
 */
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pool::bench {

// Looks in buffer_ before it looks at the clock, so a line that came with an earlier chunk is
// returned even when the limit is zero. What follows the newline stays in buffer_ for the next
// call, and so does half a line when the wait runs out.
std::optional<std::string> LinePipe::readLine(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{in_, POLLIN, 0};
        // A timeout and an interrupted poll both go round again, where the time left is worked out
        // anew from the fixed deadline, so interruptions do not lengthen the wait.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[65536];
        ssize_t n = ::read(in_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void LinePipe::writeLine(const std::string& line) {
    std::string data = line + "\n";
    std::size_t done = 0;
    // A pipe may take only part of a long line, so the rest is offered again from where the last
    // write ended.
    while (done < data.size()) {
        ssize_t n = ::write(out_, data.data() + done, data.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

ChildProcess::ChildProcess(int pid, int readFd, int writeFd)
    : pid_(pid), readFd_(readFd), writeFd_(writeFd), pipe_(LinePipe(readFd, writeFd)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), readFd_(other.readFd_), writeFd_(other.writeFd_), pipe_(std::move(other.pipe_)) {
    // The moved-from object must forget the child and its descriptors, or its destructor would end
    // the child and close the pipes under the new owner.
    other.pid_ = other.readFd_ = other.writeFd_ = -1;
}

ChildProcess::~ChildProcess() { stop(); }

namespace {

// In each pair, index 0 is the end to read and index 1 the end to write.
void makePipes(int toChild[2], int fromChild[2]) {
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe() failed");
}

}  // namespace

ChildProcess ChildProcess::fork(const std::function<int(LinePipe&)>& body) {
    int toChild[2], fromChild[2];
    makePipes(toChild, fromChild);
    int pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork() failed");
    if (pid == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        // The child reads what the parent writes and the other way round. It leaves through _exit,
        // so the exit handlers and stdio buffers copied from the parent do not run or flush a
        // second time.
        LinePipe pipe(toChild[0], fromChild[1]);
        ::_exit(body(pipe));
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    return ChildProcess(pid, fromChild[0], toChild[1]);
}

ChildProcess ChildProcess::spawn(const std::vector<std::string>& argv, const std::string& directory) {
    // Everything the child needs is made before the fork: other threads may hold the allocator's lock.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by a null pointer.
    args.push_back(nullptr);
    int toChild[2], fromChild[2];
    makePipes(toChild, fromChild);
    int pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork() failed");
    if (pid == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        // 127 is the status shells give for a command that could not be found; here it stands for
        // a failed chdir as well as a failed exec.
        if (::chdir(directory.c_str()) != 0) ::_exit(127);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    return ChildProcess(pid, fromChild[0], toChild[1]);
}

long ChildProcess::residentKb() const { return residentKbOf(pid_); }

void ChildProcess::stop() {
    // The guard matters: kill with pid -1 would signal every process the user may signal. Setting
    // pid_ to -1 after the wait makes a second stop() harmless, even once the system has given the
    // number to another process.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (readFd_ >= 0) ::close(readFd_);
    if (writeFd_ >= 0) ::close(writeFd_);
    readFd_ = writeFd_ = -1;
}

double cpuSecondsOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name (which may hold spaces): state is field 3, utime 14, stime 15.
    auto close = line.rfind(')');
    // A process that has gone leaves the line empty, which ends here with 0.
    if (close == std::string::npos) return 0;
    // Skips the bracket and the space after it, so the first word read is field 3 and i below
    // matches the field numbers.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    // The kernel counts in clock ticks: at 100 ticks a second, utime 150 and stime 50 make 2
    // seconds.
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

SchedulerTimes schedulerTimesOf(int pid) {
    // Each thread's schedstat: nanoseconds running, nanoseconds waiting on a run queue, time slices.
    SchedulerTimes times;
    // With an error code given, opening the directory of a vanished process yields an empty walk
    // instead of an exception, and the times stay zero.
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream stat(task.path() / "schedstat");
        double running = 0, waiting = 0;
        if (stat >> running >> waiting) {
            times.running += running / 1e9;
            times.waiting += waiting / 1e9;
        }
    }
    return times;
}

long residentKbOf(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        // The key is not the one sought, so the rest of its line is dropped and the next word read
        // is a key again.
        status.ignore(4096, '\n');
    }
    return 0;
}

}  // namespace pool::bench
