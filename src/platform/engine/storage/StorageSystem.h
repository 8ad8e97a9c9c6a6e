#pragma once
// The engine's storage: the folders, the stored preferences and the credential store, found by
// components with engine().system<StorageSystem>(). Preferences changed during a frame are saved
// at its end, so several changes in a row cost one write and a crash loses at most one frame.

#include "CredentialStore.h"
#include "Preferences.h"
#include "StoragePaths.h"
#include "platform/engine/core/EngineSystem.h"

namespace pool::engine {

class StorageSystem : public EngineSystem {
public:
    /// The user's folders by default; tests pass temporary ones.
    explicit StorageSystem(StoragePaths paths = StoragePaths::fromEnvironment());

    const StoragePaths& paths() const { return paths_; }
    /// The persistent data folder, created on first use.
    const std::filesystem::path& persistentDataPath();
    Preferences& preferences() { return preferences_; }
    CredentialStore& credentials() { return credentials_; }

    void endFrame(Engine&) override { preferences_.saveIfChanged(); }

private:
    StoragePaths paths_;
    Preferences preferences_;
    CredentialStore credentials_;
};

}  // namespace pool::engine
