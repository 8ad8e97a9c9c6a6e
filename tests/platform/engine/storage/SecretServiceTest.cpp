// Runs against a real keyring only under with-keyring.sh (a private D-Bus session with an
// unlocked gnome-keyring), which sets POOL_TEST_KEYRING; skipped elsewhere.

#include "platform/engine/storage/SecretServiceBackend.h"

#include "platform/engine/testing/LogCapture.h"
#include "platform/engine/testing/TempFolder.h"
#include "platform/engine/storage/CredentialStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pool::engine {
namespace {

constexpr const char* kPassword = "keyring-pass-93b1";

class SecretServiceTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running at all, so without the variable no
    // password is put into the keyring of whoever runs the tests.
    void SetUp() override {
        if (!std::getenv("POOL_TEST_KEYRING")) GTEST_SKIP() << "needs the private keyring of with-keyring.sh";
    }
};

TEST_F(SecretServiceTest, StoresLooksUpAndClearsOnePasswordPerKey) {
    SecretServiceBackend keyring;
    ASSERT_TRUE(SecretServiceBackend::sessionBusConfigured());
    auto stored = keyring.store("email_password", log::Secret(kPassword));
    ASSERT_TRUE(stored.ok) << stored.error;
    ASSERT_TRUE(keyring.store("other", log::Secret("other-pass")).ok);
    // A second store under the same key must replace the first value, not add another entry beside
    // it.
    ASSERT_TRUE(keyring.store("email_password", log::Secret("replaced")).ok);

    CredentialLookup found = keyring.lookup("email_password");
    // The outcome is checked before the secret, because a missing secret with a good outcome only
    // means that the key is not stored.
    ASSERT_TRUE(found.outcome.ok) << found.outcome.error;
    ASSERT_TRUE(found.secret);
    EXPECT_EQ(found.secret->reveal(), "replaced");

    ASSERT_TRUE(keyring.erase("email_password").ok);
    EXPECT_FALSE(keyring.lookup("email_password").secret);
    // Erasing one key must leave the other, although both belong to the same application.
    ASSERT_TRUE(keyring.lookup("other").secret);
    EXPECT_EQ(keyring.lookup("other").secret->reveal(), "other-pass");
    EXPECT_TRUE(keyring.erase("never-stored").ok);
}

TEST_F(SecretServiceTest, TheStoreUsesTheKeyringAndWritesNoFile) {
    test::TempFolder temp;
    test::LogCapture log;
    // Lets the store choose its own backend, unlike the test above, which talks to the keyring
    // directly.
    CredentialStore store = CredentialStore::forUser(temp.path());
    ASSERT_TRUE(store.storePassword("email_password", log::Secret(kPassword)));
    EXPECT_FALSE(store.usingFallback());
    // The fallback file would be placed straight in the folder given to forUser.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "credentials"));
    ASSERT_TRUE(store.password("email_password"));
    EXPECT_EQ(store.password("email_password")->reveal(), kPassword);
    EXPECT_TRUE(store.deletePassword("email_password"));
    EXPECT_FALSE(store.password("email_password"));
    // Falling back to the file is announced with a warning, so none at all confirms that the
    // keyring did the work.
    EXPECT_EQ(log.count(spdlog::level::warn), 0) << log.all();
    EXPECT_EQ(log.all().find(kPassword), std::string::npos);
}

}  // namespace
}  // namespace pool::engine
