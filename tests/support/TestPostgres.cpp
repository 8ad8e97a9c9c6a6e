/*
 * Runs a throwaway PostgreSQL cluster for a test, driving initdb and pg_ctl as child processes and
 * judging them by their exit codes. Construction follows a fixed order: folder, binaries, initdb,
 * then up to five starts on freshly drawn ports. The port that worked is kept, so an address
 * handed out before stop() is valid again after start(). The running_ flag turns a repeated stop()
 * or start() into a no-op. Program output collects in log files inside the folder, and a failed
 * initdb or start quotes them in its exception.
 */
#include "support/TestPostgres.h"

#include "support/FreeLoopbackPort.h"

#include <fcntl.h>
#include <pqxx/pqxx>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace pool::testing {

namespace {

constexpr const char* kSuperuser = "pool";

// The newest server of Debian's postgresql-NN packages.
std::filesystem::path serverBinaries() {
    std::filesystem::path best;
    std::error_code ec;
    // With the error code passed in, a missing directory gives an empty loop instead of an
    // exception, so that case ends in the message below.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        auto bin = entry.path() / "bin";
        if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") &&
            (best.empty() || entry.path().filename().string() > best.parent_path().filename().string()))
            best = bin;
    }
    if (best.empty())
        throw std::runtime_error("no PostgreSQL server binaries in /usr/lib/postgresql: run scripts/install-deps");
    return best;
}

// The account the server runs under: PostgreSQL refuses to run as root.
struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    bool switchUser = false;
};

Account serverAccount() {
    // The default Account means no switch: a test that is not root runs the programs as itself.
    if (geteuid() != 0) return {};
    const passwd* user = getpwnam("postgres");
    if (!user) throw std::runtime_error("running as root, but there is no 'postgres' user to run PostgreSQL as");
    return {user->pw_uid, user->pw_gid, true};
}

// Runs a program to its end with its output in `log`; its exit code.
int runProgram(const std::vector<std::string>& args, const std::filesystem::path& log) {
    Account account = serverAccount();
    std::vector<char*> argv;
    // execv takes writable char pointers, so argv points into this copy, which must not change
    // afterwards. It is all built before fork(), because the child of a multithreaded process may
    // only make async-signal-safe calls.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
    if (pid == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. Exit code 126 marks a failed switch, 127 a program that could not be executed.
        if (account.switchUser && (setgid(account.gid) != 0 || setuid(account.uid) != 0)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by a signal has no exit code; -1 makes callers that compare with 0 treat it
    // as failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path newFolder() {
    std::random_device random;
    auto path = std::filesystem::temp_directory_path() /
                ("pool-postgres-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path);
    Account account = serverAccount();
    // The folder was made by root, so without this initdb, running as postgres, could not create
    // the data folder in it.
    if (account.switchUser && chown(path.c_str(), account.uid, account.gid) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to the postgres user");
    return path;
}

}  // namespace

TestPostgres::TestPostgres() : TestPostgres(Options{}) {}

TestPostgres::TestPostgres(Options options)
    : options_(options), folder_(newFolder()), binaries_(serverBinaries()) {
    // No destructor runs for an object whose constructor throws, so the folder is removed here.
    // The log text is already in the exception by then.
    try {
        initialise();
        // Another process may take the free port before the server binds it: draw again.
        for (int attempt = 0; attempt < 5 && !running_; ++attempt) startOn(freeLoopbackPort());
        if (!running_) throw std::runtime_error("PostgreSQL did not start:\n" + serverLog());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
}

TestPostgres::~TestPostgres() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// Creates the cluster with kSuperuser as its superuser; trust authentication is why url() carries
// no password.
void TestPostgres::initialise() {
    int code = runProgram({(binaries_ / "initdb").string(), "--pgdata", (folder_ / "data").string(), "--username",
                           kSuperuser, "--auth", "trust", "--encoding", "UTF8", "--locale", "C", "--no-sync"},
                          folder_ / "initdb.log");
    if (code != 0) {
        std::ifstream log(folder_ / "initdb.log");
        std::stringstream text;
        text << log.rdbuf();
        throw std::runtime_error("initdb failed:\n" + text.str());
    }
}

bool TestPostgres::startOn(std::uint16_t port) {
    std::string settings = "-p " + std::to_string(port) + " -k " + folder_.string() +
                           " -c listen_addresses=127.0.0.1 -c max_connections=200";
    // Without the disk syncs a commit still reaches the kernel before it is acknowledged, so a
    // killed server (stop()) keeps it; only a crash of the machine would lose it.
    if (!options_.durable) settings += " -c fsync=off -c full_page_writes=off";
    // With --wait, pg_ctl returns once the server is ready or the 120 seconds are over, so exit
    // code 0 means it accepts connections.
    int code = runProgram({(binaries_ / "pg_ctl").string(), "--pgdata", (folder_ / "data").string(), "--wait",
                           "--timeout", "120", "--log", (folder_ / "server.log").string(), "--options", settings,
                           "start"},
                          folder_ / "pg_ctl.log");
    running_ = code == 0;
    // Recorded only on success, as url() and a later start() rely on it.
    if (running_) port_ = port;
    return running_;
}

void TestPostgres::stop() {
    if (!running_) return;
    // Immediate mode skips the shutdown checkpoint, so the next start recovers from the
    // write-ahead log.
    runProgram({(binaries_ / "pg_ctl").string(), "--pgdata", (folder_ / "data").string(), "--mode", "immediate",
                "--wait", "stop"},
               folder_ / "pg_ctl.log");
    running_ = false;
}

void TestPostgres::start() {
    if (running_) return;
    if (!startOn(port_)) throw std::runtime_error("PostgreSQL did not start again:\n" + serverLog());
}

std::string TestPostgres::createDatabase() {
    std::string name = "test" + std::to_string(++databases_);
    // Connects to the postgres database, which initdb creates, since the new one does not exist
    // yet.
    pqxx::connection admin(url("postgres"));
    // PostgreSQL rejects CREATE DATABASE inside a transaction block, hence the nontransaction.
    pqxx::nontransaction create(admin);
    create.exec("CREATE DATABASE " + name);  // our own name: letters and digits
    return url(name);
}

std::string TestPostgres::url(const std::string& database) const {
    return std::string("postgresql://") + kSuperuser + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string TestPostgres::serverLog() const {
    std::stringstream text;
    for (const char* name : {"pg_ctl.log", "server.log"}) {
        std::ifstream log(folder_ / name);
        text << log.rdbuf();
    }
    return text.str();
}

}  // namespace pool::testing
