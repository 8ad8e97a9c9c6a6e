#pragma once
// Starting a game or server program as a device of its own: its configuration, data and cache
// folders all in `home`, its standard output and error in files, and none of the caller's other
// descriptors (a listener the child held would keep its port after the caller closed it).

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <string_view>
#include <unistd.h>  // environ
#include <vector>

namespace pool::testing {

/// Starts `args[0]` with `args`; the process id, or -1 when it cannot start.
inline pid_t spawnWithHome(std::vector<std::string> args, const std::filesystem::path& home,
                           const std::filesystem::path& out, const std::filesystem::path& err,
                           const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("XDG_")) env.emplace_back(*e);
    for (const char* v : {"XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME="}) env.push_back(v + home.string());
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, args[0].c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : pid;
}

}  // namespace pool::testing
