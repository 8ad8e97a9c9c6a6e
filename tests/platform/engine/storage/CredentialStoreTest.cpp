/*
 * Checks how a CredentialStore divides passwords between a keyring backend and a private file
 * backend. Some tests build the store by hand from the two, keyring first and file second, with a
 * null pointer where there is no keyring; others go through forUser with the D-Bus session address
 * unset. The fixture gives each test its own folder and log capture, so files and warning counts
 * start from nothing. After the store has worked, tests search the log, and sometimes the raw
 * file, for the password text.
 */
#include "platform/engine/storage/CredentialStore.h"

#include "platform/engine/testing/LogCapture.h"
#include "platform/engine/testing/ScopedEnvironment.h"
#include "platform/engine/testing/TempFolder.h"
#include "platform/engine/storage/FileCredentialBackend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

namespace pool::engine {
namespace {

// Distinctive enough that finding it in the log or the file can only mean the password itself was
// written there.
constexpr const char* kPassword = "Tr0ub4dor&3-unique-7f2c";

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, the same as an
// empty file.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A keyring stand-in for the store's own logic: keeps passwords in memory, or fails every call.
class MemoryBackend : public CredentialBackend {
public:
    explicit MemoryBackend(bool broken = false) : broken_(broken) {}
    std::string describe() const override { return "the memory keyring"; }
    CredentialOutcome store(std::string_view key, const log::Secret& secret) override {
        if (broken_) return CredentialOutcome::failure("the keyring is locked");
        // Storing under an existing key replaces its value.
        entries[std::string(key)] = secret.reveal();
        return {};
    }
    CredentialLookup lookup(std::string_view key) override {
        if (broken_) return {CredentialOutcome::failure("the keyring is locked"), std::nullopt};
        auto it = entries.find(std::string(key));
        // An absent key is a successful outcome with no secret, which keeps "nothing stored" apart
        // from the failed outcome of a locked keyring.
        return {{}, it == entries.end() ? std::nullopt : std::optional<log::Secret>(it->second)};
    }
    CredentialOutcome erase(std::string_view key) override {
        if (broken_) return CredentialOutcome::failure("the keyring is locked");
        // Erasing a key that is not there still counts as success.
        entries.erase(std::string(key));
        return {};
    }
    // Public so that a test can look at what reached the keyring without going through the store.
    std::map<std::string, std::string> entries;

private:
    bool broken_;
};

class CredentialStoreTest : public ::testing::Test {
protected:
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order of declaration.
    test::TempFolder temp;
    // Neither of these two levels exists at the start, so whatever writes the file has to create
    // them.
    std::filesystem::path dataFolder = temp.path() / "data" / "pool";
    std::filesystem::path fallbackFile = dataFolder / "credentials";
    test::LogCapture log;
};

TEST_F(CredentialStoreTest, WithoutADBusSessionThePrivateFileKeepsThePassword) {
    test::ScopedEnvironment env;
    env.unset("DBUS_SESSION_BUS_ADDRESS");
    {
        CredentialStore store = CredentialStore::forUser(dataFolder);
        EXPECT_FALSE(store.password("email_password").has_value());
        EXPECT_TRUE(store.storePassword("email_password", log::Secret(kPassword)));
        EXPECT_TRUE(store.usingFallback());
        ASSERT_TRUE(store.password("email_password"));
        EXPECT_EQ(store.password("email_password")->reveal(), kPassword);
    }
    // The first store has gone out of scope, so this one can only know the password from the file.
    CredentialStore restarted = CredentialStore::forUser(dataFolder);
    ASSERT_TRUE(restarted.password("email_password"));
    EXPECT_EQ(restarted.password("email_password")->reveal(), kPassword);

    struct stat info {};
    ASSERT_EQ(::stat(fallbackFile.c_str(), &info), 0);
    // The file must have exactly these permissions, while for the folder below only the bits of
    // group and others must be off: 0700 passes, 0755 leaves 0055 and fails.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dataFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(CredentialStoreTest, TheFallbackIsAnnouncedOnceAndTheSecretNeverLogged) {
    test::ScopedEnvironment env;
    env.unset("DBUS_SESSION_BUS_ADDRESS");
    CredentialStore store = CredentialStore::forUser(dataFolder);
    store.storePassword("email_password", log::Secret(kPassword));
    store.storePassword("other", log::Secret(kPassword));
    (void)store.password("email_password");
    store.deletePassword("other");
    // Two stores, a read and a delete have all gone to the file by now, yet only the switch itself
    // is worth a warning.
    EXPECT_EQ(log.count(spdlog::level::warn), 1) << log.all();
    EXPECT_NE(log.all().find("credentials"), std::string::npos);
    EXPECT_EQ(log.all().find(kPassword), std::string::npos) << log.all();
}

TEST_F(CredentialStoreTest, DeletingForgetsOnlyThatKey) {
    CredentialStore store(nullptr, std::make_unique<FileCredentialBackend>(fallbackFile));
    // This value has a tab, a line break and a backslash, and it is in the file while "b" is
    // added; replacing it must then leave one value for "a".
    store.storePassword("a", log::Secret("first\tpass\nword\\"));
    store.storePassword("b", log::Secret("second"));
    store.storePassword("a", log::Secret("first, replaced"));
    EXPECT_TRUE(store.deletePassword("b"));
    EXPECT_TRUE(store.deletePassword("never-stored"));
    EXPECT_FALSE(store.password("b"));
    ASSERT_TRUE(store.password("a"));
    EXPECT_EQ(store.password("a")->reveal(), "first, replaced");
    // Looks at the raw file, because a lookup that finds nothing would not show whether the
    // deleted password is still on the disk.
    EXPECT_EQ(readText(fallbackFile).find("second"), std::string::npos);
}

TEST_F(CredentialStoreTest, AWorkingKeyringKeepsThePasswordOutOfTheFile) {
    auto keyring = std::make_unique<MemoryBackend>();
    // Taken before the move below: moving the unique_ptr hands over ownership but leaves the
    // object where it is, so the reference holds as long as the store keeps the backend.
    MemoryBackend& memory = *keyring;
    CredentialStore store(std::move(keyring), std::make_unique<FileCredentialBackend>(fallbackFile));
    EXPECT_TRUE(store.storePassword("email_password", log::Secret(kPassword)));
    EXPECT_FALSE(store.usingFallback());
    EXPECT_EQ(memory.entries.at("email_password"), kPassword);
    EXPECT_FALSE(std::filesystem::exists(fallbackFile));
    EXPECT_EQ(log.count(spdlog::level::warn), 0);
    EXPECT_TRUE(store.deletePassword("email_password"));
    EXPECT_TRUE(memory.entries.empty());
}

TEST_F(CredentialStoreTest, AKeyringErrorSwitchesToTheFileForTheRestOfTheRun) {
    CredentialStore store(std::make_unique<MemoryBackend>(/*broken=*/true),
                          std::make_unique<FileCredentialBackend>(fallbackFile));
    // The keyring refuses, the file accepts, and the caller sees a plain success.
    EXPECT_TRUE(store.storePassword("email_password", log::Secret(kPassword)));
    EXPECT_TRUE(store.usingFallback());
    ASSERT_TRUE(store.password("email_password"));
    EXPECT_EQ(store.password("email_password")->reveal(), kPassword);
    // One warning for the whole run, although several calls follow the failure; it carries the
    // backend's own error text.
    EXPECT_EQ(log.count(spdlog::level::warn), 1) << log.all();
    EXPECT_NE(log.all().find("the keyring is locked"), std::string::npos) << "the log says why";
    EXPECT_EQ(log.all().find(kPassword), std::string::npos);
}

TEST_F(CredentialStoreTest, APasswordLeftInTheFileMovesIntoTheKeyring) {
    // Puts the password in the file as an earlier run without a keyring would have; the temporary
    // backend is gone before the store opens.
    FileCredentialBackend(fallbackFile).store("email_password", log::Secret(kPassword));
    auto keyring = std::make_unique<MemoryBackend>();
    MemoryBackend& memory = *keyring;
    CredentialStore store(std::move(keyring), std::make_unique<FileCredentialBackend>(fallbackFile));
    ASSERT_TRUE(store.password("email_password"));
    EXPECT_EQ(store.password("email_password")->reveal(), kPassword);
    // After these reads the keyring holds the password and the file no longer does, so only one
    // copy remains.
    EXPECT_EQ(memory.entries.at("email_password"), kPassword);
    EXPECT_EQ(readText(fallbackFile).find(kPassword), std::string::npos);
}

TEST_F(CredentialStoreTest, AFileMadeReadableByOthersIsMadePrivateAgain) {
    FileCredentialBackend file(fallbackFile);
    file.store("k", log::Secret("v"));
    ASSERT_EQ(::chmod(fallbackFile.c_str(), 0644), 0);
    // Uses the backend without a store; the lookup has to return the value and also bring the mode
    // back from 0644 to 0600.
    ASSERT_TRUE(file.lookup("k").secret);
    struct stat info {};
    ASSERT_EQ(::stat(fallbackFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CredentialStoreTest, AnUnwritableFallbackIsAnErrorNotASuccess) {
    std::filesystem::create_directories(temp.path());
    // A regular file in the place of a folder blocks the write for every user, even root, which
    // permission bits would not. The temporary stream closes at the end of the statement, so the
    // file is there before the store is made.
    std::ofstream(temp.path() / "blocker") << "a file where the folder should be";
    CredentialStore store(nullptr,
                          std::make_unique<FileCredentialBackend>(temp.path() / "blocker" / "credentials"));
    // With no keyring and a file that cannot be written there is nowhere left to keep the
    // password, so the call must report failure.
    EXPECT_FALSE(store.storePassword("k", log::Secret(kPassword)));
    EXPECT_GE(log.count(spdlog::level::err), 1);
    EXPECT_EQ(log.all().find(kPassword), std::string::npos);
}

}  // namespace
}  // namespace pool::engine
