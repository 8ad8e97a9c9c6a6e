#pragma once
// Where the game keeps its files: the config folder (stored preferences), the persistent data
// folder (saved lists, the credential fallback) and the cache folder (painted pictures). Injectable
// so that tests use temporary folders.

#include <filesystem>

namespace pool::engine {

struct StoragePaths {
    /// $XDG_CONFIG_HOME/pool, or ~/.config/pool.
    std::filesystem::path configFolder;
    /// $XDG_DATA_HOME/pool, or ~/.local/share/pool.
    std::filesystem::path dataFolder;
    /// $XDG_CACHE_HOME/pool, or ~/.cache/pool: what can be made again (painted pictures).
    std::filesystem::path cacheFolder;

    /// The user's folders as the XDG base-directory rules name them.
    static StoragePaths fromEnvironment();
    /// root/config, root/data and root/cache, for tests and portable installs.
    static StoragePaths under(const std::filesystem::path& root);
};

/// Creates the folder (and its parents) readable only by the user when missing; false, with a log
/// line, when it cannot.
bool ensurePrivateFolder(const std::filesystem::path& folder);

}  // namespace pool::engine
