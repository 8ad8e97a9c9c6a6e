/*
 * Hands one StoragePaths to the preferences and the credentials; paths_ must stay the first
 * member, since the others are initialised from it.
 */
#include "StorageSystem.h"

namespace pool::engine {

StorageSystem::StorageSystem(StoragePaths paths)
    : paths_(std::move(paths)),
      preferences_(paths_.configFolder),
      credentials_(CredentialStore::forUser(paths_.dataFolder)) {}

const std::filesystem::path& StorageSystem::persistentDataPath() {
    ensurePrivateFolder(paths_.dataFolder);
    return paths_.dataFolder;
}

}  // namespace pool::engine
