/*
 * Resolves the three folders from the environment and creates folders on request.
 * fromEnvironment() treats each XDG variable on its own through xdgFolder(), which falls back to a
 * path under homeFolder(). Working out the paths creates nothing on disk; that is left to
 * ensurePrivateFolder().
 */
#include "StoragePaths.h"

#include "platform/engine/core/Log.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace pool::engine {

namespace {

constexpr const char* kAppFolder = "pool";

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    log::error("storage: no home folder (HOME unset and no passwd entry); using the current folder");
    return std::filesystem::current_path();
}

// The XDG rules ignore a variable that is unset, empty or not an absolute path.
std::filesystem::path xdgFolder(const char* variable, const std::filesystem::path& defaultUnderHome) {
    // With XDG_CACHE_HOME set to "cache", the value is relative, so a warning is logged and
    // ~/.cache is used.
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path path(value);
        if (path.is_absolute()) return path;
        log::warn("storage: {} is not an absolute path; using the default", variable);
    }
    return homeFolder() / defaultUnderHome;
}

}  // namespace

StoragePaths StoragePaths::fromEnvironment() {
    return {xdgFolder("XDG_CONFIG_HOME", ".config") / kAppFolder,
            xdgFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share") / kAppFolder,
            xdgFolder("XDG_CACHE_HOME", ".cache") / kAppFolder};
}

StoragePaths StoragePaths::under(const std::filesystem::path& root) {
    return {root / "config", root / "data", root / "cache"};
}

bool ensurePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // A folder that already exists is accepted with the permissions it has.
    if (std::filesystem::is_directory(folder, error)) return true;
    std::filesystem::create_directories(folder, error);
    if (error) {
        log::error("storage: cannot create the folder {}: {}", folder.string(), error.message());
        return false;
    }
    // create_directories takes no mode, so owner-only access (0700) is set afterwards, on the last
    // folder and not on parents made with it.
    if (chmod(folder.c_str(), S_IRWXU) != 0)
        log::warn("storage: cannot make the folder {} private", folder.string());
    return true;
}

}  // namespace pool::engine
