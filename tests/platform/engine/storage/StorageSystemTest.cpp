/*
 * Checks where the storage folders are placed and when changed preferences reach the disk. The
 * first test runs a table of environment settings through StoragePaths; the second puts a
 * StorageSystem into an Engine and lets one frame do the saving, with both folders under a
 * temporary one.
 */
#include "platform/engine/storage/StorageSystem.h"

#include "platform/engine/testing/ScopedEnvironment.h"
#include "platform/engine/testing/TempFolder.h"
#include "platform/engine/core/Engine.h"

#include <gtest/gtest.h>

namespace pool::engine {
namespace {

TEST(StoragePathsTest, FollowsTheXdgRules) {
    struct Case {
        const char* config;  // null: unset
        const char* data;
        std::filesystem::path expectedConfig;
        std::filesystem::path expectedData;
    };
    // Empty and relative values are treated like unset ones and give the defaults under HOME,
    // since the XDG rules accept only absolute paths.
    const Case cases[] = {
        {"/x/conf", "/x/share", "/x/conf/pool", "/x/share/pool"},
        {nullptr, nullptr, "/home/p/.config/pool", "/home/p/.local/share/pool"},
        {"", "", "/home/p/.config/pool", "/home/p/.local/share/pool"},
        {"relative/conf", "relative", "/home/p/.config/pool", "/home/p/.local/share/pool"},
    };
    for (const Case& c : cases) {
        test::ScopedEnvironment env;
        env.set("HOME", "/home/p");
        // Unsetting matters as much as setting: a value from the tester's own session would
        // otherwise decide the null cases.
        c.config ? env.set("XDG_CONFIG_HOME", c.config) : env.unset("XDG_CONFIG_HOME");
        c.data ? env.set("XDG_DATA_HOME", c.data) : env.unset("XDG_DATA_HOME");
        StoragePaths paths = StoragePaths::fromEnvironment();
        EXPECT_EQ(paths.configFolder, c.expectedConfig);
        EXPECT_EQ(paths.dataFolder, c.expectedData);
    }
}

TEST(StorageSystemTest, PreferencesChangedInAFrameAreOnTheDiskAfterIt) {
    test::TempFolder temp;
    test::ScopedEnvironment env;
    // Keeps the test away from a real keyring.
    env.unset("DBUS_SESSION_BUS_ADDRESS");
    Engine engine;
    auto& storage = engine.addSystem<StorageSystem>(StoragePaths::under(temp.path()));
    storage.preferences().setString("Language", "Arabic");
    storage.preferences().setString("LoggedType", "Guest");
    engine.runFrame();
    EXPECT_FALSE(storage.preferences().hasUnsavedChanges());
    // No save() was called, so this second Preferences finds the value only if the frame wrote it.
    EXPECT_EQ(Preferences(temp.path() / "config").getString("LoggedType"), "Guest");
    EXPECT_EQ(storage.persistentDataPath(), temp.path() / "data");
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "data"));
}

}  // namespace
}  // namespace pool::engine
