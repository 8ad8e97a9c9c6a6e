/*
 * Checks how deployment settings are validated, parsed from TOML, located through environment
 * variables and served by StaticStrings. The table kForms ties each key to its field, the length
 * of its default and its form check; together with the sample kOther it feeds the form, parse and
 * file tests. A refused value leaves the default in place and adds a problem, so tests look at
 * both halves of a DeploymentLoad. StaticStrings holds one deployment for the whole process, so
 * the test that replaces it ends by loading an empty file, and the first use is tested in a child
 * process.
 */
#include "game/state/DeploymentSettings.h"
#include "game/state/StaticStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace pool::game;

namespace {

// The checks every setting must pass, by key.
struct FormCase {
    const char* key;
    // A pointer to member lets one loop read the same setting from several objects, such as the
    // defaults, kOther and a parsed result.
    std::string DeploymentSettings::*field;
    std::size_t length;
    // A plain function pointer with one parameter, so a check that needs a further argument gets a
    // small wrapper, as the ad units do.
    bool (*hasForm)(std::string_view);
};

// The second argument is the number of digits after the slash. "ca-app-pub-" is 11 characters,
// then come 16 digits, the slash and 10 digits: 38, the length in the table.
bool androidAdUnit(std::string_view v) {
    return isAdUnitForm(v, 10);
}
bool iosAdUnit(std::string_view v) {
    // One digit more than on Android, 39 characters in all, so neither platform's unit passes for
    // the other's.
    return isAdUnitForm(v, 11);
}

// A new setting needs a row here, or the loops below do not cover it and tomlOf() does not write
// it. Keys must be spelled exactly as the parser knows them, including case.
const FormCase kForms[] = {
    {"PlayFabTitleID", &DeploymentSettings::PlayFabTitleID, 4, isTitleIdForm},
    {"PhotonAppID", &DeploymentSettings::PhotonAppID, 36, isAppIdForm},
    {"PhotonChatID", &DeploymentSettings::PhotonChatID, 36, isAppIdForm},
    {"adMobAndroidID", &DeploymentSettings::adMobAndroidID, 38, androidAdUnit},
    {"adMobiOSID", &DeploymentSettings::adMobiOSID, 39, iosAdUnit},
    {"facebookShareLinkAndroid", &DeploymentSettings::facebookShareLinkAndroid, 54, isAndroidStoreLinkForm},
    {"facebookShareLinkAppStore", &DeploymentSettings::facebookShareLinkAppStore, 56, isAppStoreLinkForm},
    {"backendUrl", &DeploymentSettings::backendUrl, 21, isServiceUrlForm},
    {"socialUrl", &DeploymentSettings::socialUrl, 21, isServiceUrlForm},
    {"roomsAddress", &DeploymentSettings::roomsAddress, 14, isHostPortForm},
    {"chatAddress", &DeploymentSettings::chatAddress, 14, isHostPortForm},
};

// Another deployment's values, each of the right form.
const DeploymentSettings kOther = [] {
    DeploymentSettings s;
    s.PlayFabTitleID = "9A7F";
    s.PhotonAppID = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
    // Upper case here and lower case in PhotonAppID: both are accepted, and the parse test expects
    // each back exactly as written, unlike the title id, which is raised to upper case.
    s.PhotonChatID = "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF";
    s.adMobAndroidID = "ca-app-pub-1234567890123456/1234567890";
    s.adMobiOSID = "ca-app-pub-1234567890123456/12345678901";
    s.facebookShareLinkAndroid = "https://play.google.com/store/apps/details?id=com.pl00";
    // The itunes.apple.com host is accepted as well as apps.apple.com. It is two characters
    // longer, and "poolbilliar" is two shorter than "pool-billiard", so the link still has 56
    // characters.
    s.facebookShareLinkAppStore = "https://itunes.apple.com/us/app/poolbilliar/id1234567890";
    // The two service addresses cover both schemes, https without a port and http with one.
    s.backendUrl = "https://api.pool.example";
    s.socialUrl = "http://10.0.0.7:9000";
    s.roomsAddress = "rooms.pool.example:7000";
    s.chatAddress = "10.0.0.8:7001";
    return s;
}();

std::string tomlOf(const DeploymentSettings& s) {
    std::string text;
    // Gives one line per key, such as PlayFabTitleID = "9A7F". The values are not escaped, so a
    // sample must not contain a quote or a backslash. The member access .* binds tighter than +,
    // so it needs no parentheses.
    for (const FormCase& form : kForms) text += std::string(form.key) + " = \"" + s.*form.field + "\"\n";
    return text;
}

// Looks for a part of the text, so tests depend on the key or file name being in a problem and not
// on its full wording.
bool mentions(const DeploymentLoad& load, std::string_view word) {
    for (const std::string& problem : load.problems) {
        if (problem.find(word) != std::string::npos) return true;
    }
    return false;
}

// Each test gets its own folder and puts the environment back as it found it.
class DeploymentFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An unset variable is kept as nullopt, so that TearDown() can tell it from one set to
            // an empty value.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(::testing::TempDir()) / (std::string("pool_deployment_") + info->name());
        // Clears what a run that ended before TearDown() may have left. The folder is named after
        // the test, so tests of different names do not meet in it.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        fs::remove_all(dir_);
    }
    fs::path write(const fs::path& relative, std::string_view text) {
        const fs::path file = dir_ / relative;
        fs::create_directories(file.parent_path());
        // Replaces a file that already exists. The stream is a temporary, closed at the end of
        // this statement, so the text is on disk before the path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    fs::path dir_;

  private:
    // Every variable that a test of this fixture changes must be listed here; otherwise its new
    // value stays for the tests that follow.
    static constexpr const char* kVariables[] = {"POOL_DEPLOYMENT_CONFIG", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(DeploymentForms, DefaultsHaveTheRightForm) {
    const DeploymentSettings defaults;
    for (const FormCase& form : kForms) {
        const std::string& value = defaults.*form.field;
        EXPECT_EQ(value.size(), form.length) << form.key;
        EXPECT_TRUE(form.hasForm(value)) << form.key << " = " << value;
        EXPECT_TRUE(form.hasForm(kOther.*form.field)) << form.key << " = " << kOther.*form.field;
    }
    EXPECT_TRUE(defaults.adMobAndroidID.starts_with("ca-app-pub-"));
    EXPECT_TRUE(
        defaults.facebookShareLinkAndroid.starts_with("https://play.google.com/store/apps/details?id="));
    EXPECT_TRUE(defaults.facebookShareLinkAppStore.starts_with("https://apps.apple.com/"));
}

TEST(DeploymentForms, RefuseValuesOfTheWrongForm) {
    // Several entries have the right length, so that a length check alone would not refuse them:
    // 17 digits, a slash and 9 digits still make 38 characters, and an app id with its first
    // hyphen moved by one is still 36. The ports 0 and 65536 lie just outside the range 1 to
    // 65535.
    const std::vector<std::pair<bool (*)(std::string_view), std::string>> wrong = {
        {isTitleIdForm, "C0D"},
        {isTitleIdForm, "C0DE5"},
        {isTitleIdForm, "G00D"},
        {isTitleIdForm, ""},
        {isAppIdForm, "3f2504e04f8941d39a0c0305e82c3301"},
        {isAppIdForm, "3f2504e0-4f89-41d3-9a0c-0305e82c330"},
        {isAppIdForm, "3f2504e0-4f89-41d3-9a0c-0305e82c33011"},
        {isAppIdForm, "3f2504e0-4f89-41d3-9a0c-0305e82c330g"},
        {isAppIdForm, "3f2504e04-f89-41d3-9a0c-0305e82c3301"},
        {androidAdUnit, "ca-app-pub-1234567890123456/12345678901"},
        {androidAdUnit, "ca-app-pub-1234567890123456~1234567890"},
        {androidAdUnit, "ca-app-pub-123456789012345a/1234567890"},
        {androidAdUnit, "ca-app-pux-1234567890123456/1234567890"},
        {androidAdUnit, "ca-app-pub-12345678901234567/123456789"},
        {iosAdUnit, "ca-app-pub-1234567890123456/1234567890"},
        {isAndroidStoreLinkForm, "https://play.google.com/store/apps/details?id=dev.poo"},
        {isAndroidStoreLinkForm, "http://play.google.com/store/apps/details?id=dev.pool1"},
        {isAndroidStoreLinkForm, "https://play.google.com/store/apps/details?id=devpool1"},
        {isAndroidStoreLinkForm, "https://play.google.com/store/apps/details?id=dev.1ool"},
        {isAndroidStoreLinkForm, "https://play.example.com/store/apps/details?id=dev.pool"},
        {isAppStoreLinkForm, "https://apps.apple.org/us/app/pool-billiard/id1000000001"},
        {isAppStoreLinkForm, "https://apps.apple.com/us/app/pool-billiard/xx1000000001"},
        {isAppStoreLinkForm, "https://apps.apple.com/us/app/pool-billiard/id100000000x"},
        {isAppStoreLinkForm, "https://apps.apple.com/us/app/pool billiard/id1000000001"},
        {isAppStoreLinkForm, "https://apps.apple.com/us/app/pool-billiard/id100000001"},
        {isServiceUrlForm, "ftp://127.0.0.1:8080"},
        {isServiceUrlForm, "127.0.0.1:8080"},
        {isServiceUrlForm, "http://"},
        {isServiceUrlForm, "http:///path"},
        {isServiceUrlForm, "http://host name"},
        {isHostPortForm, "127.0.0.1"},
        {isHostPortForm, ":5056"},
        {isHostPortForm, "127.0.0.1:"},
        {isHostPortForm, "127.0.0.1:0"},
        {isHostPortForm, "127.0.0.1:65536"},
        {isHostPortForm, "127.0.0.1:50x6"},
        {isHostPortForm, "host/x:5056"},
    };
    for (const auto& [hasForm, value] : wrong) EXPECT_FALSE(hasForm(value)) << value;
}

TEST(DeploymentParse, FileOverridesEveryDefault) {
    // The second argument is only the name used in problems; no file of that name is read.
    const DeploymentLoad load = parseDeploymentSettings(tomlOf(kOther), "test.toml");
    EXPECT_TRUE(load.problems.empty());
    for (const FormCase& form : kForms) EXPECT_EQ(load.settings.*form.field, kOther.*form.field) << form.key;
}

TEST(DeploymentParse, MissingKeysKeepTheirDefaults) {
    const DeploymentLoad load = parseDeploymentSettings("PlayFabTitleID = \"9A7F\"\n", "test.toml");
    EXPECT_TRUE(load.problems.empty());
    EXPECT_EQ(load.settings.PlayFabTitleID, "9A7F");
    EXPECT_EQ(load.settings.PhotonAppID, DeploymentSettings{}.PhotonAppID);
}

TEST(DeploymentParse, ALowerCaseTitleIdIsTakenInUpperCase) {
    const DeploymentLoad load = parseDeploymentSettings("PlayFabTitleID = \"9a7f\"\n", "test.toml");
    EXPECT_TRUE(load.problems.empty());
    // The parser changes the value, not just the check: 9a7f is stored as 9A7F, so readers of the
    // setting see one spelling.
    EXPECT_EQ(load.settings.PlayFabTitleID, "9A7F");
}

TEST(DeploymentParse, WrongFormIsRefusedAndTheDefaultKept) {
    const DeploymentSettings defaults;
    // Three of the four lines are refused, each for another reason: x is no hexadecimal digit,
    // 1234 is a number and not a string, and PhotonChatId differs from the real key in the case of
    // its last letter.
    const DeploymentLoad load = parseDeploymentSettings(
        "PlayFabTitleID = \"c0dx\"\n"
        "PhotonAppID = \"3f2504e0-4f89-41d3-9a0c-0305e82c3301\"\n"
        "adMobiOSID = 1234\n"
        "PhotonChatId = \"3f2504e0-4f89-41d3-9a0c-0305e82c3301\"\n",
        "test.toml");
    EXPECT_EQ(load.settings.PlayFabTitleID, defaults.PlayFabTitleID);
    EXPECT_EQ(load.settings.adMobiOSID, defaults.adMobiOSID);
    EXPECT_EQ(load.settings.PhotonChatID, defaults.PhotonChatID);
    EXPECT_EQ(load.settings.PhotonAppID, "3f2504e0-4f89-41d3-9a0c-0305e82c3301") << "good keys still apply";
    // One problem for each refused line and none for the good one.
    ASSERT_EQ(load.problems.size(), 3u);
    EXPECT_TRUE(mentions(load, "PlayFabTitleID"));
    EXPECT_TRUE(mentions(load, "adMobiOSID"));
    EXPECT_TRUE(mentions(load, "unknown setting PhotonChatId"));
}

TEST(DeploymentParse, BrokenTomlKeepsEveryDefault) {
    const DeploymentLoad load =
        parseDeploymentSettings("PlayFabTitleID = \"9A7F\"\nPhotonAppID = \"unterminated\n", "broken.toml");
    // The first line is right by itself, but a syntax error anywhere drops the whole file, whereas
    // a value of the wrong form costs only its own key.
    EXPECT_EQ(load.settings.PlayFabTitleID, DeploymentSettings{}.PlayFabTitleID);
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_TRUE(mentions(load, "broken.toml"));
}

TEST_F(DeploymentFiles, MissingFileKeepsEveryDefault) {
    const DeploymentLoad load = readDeploymentSettingsFile(dir_ / "absent.toml");
    EXPECT_EQ(load.settings.PhotonAppID, DeploymentSettings{}.PhotonAppID);
    // A file asked for by path is reported when it is missing; only the default location may be
    // absent without a problem.
    EXPECT_TRUE(mentions(load, "absent.toml"));
}

TEST_F(DeploymentFiles, PathComesFromTheEnvironment) {
    // The order of precedence is the named file, taken as it stands, then XDG_CONFIG_HOME, then
    // HOME with .config. The steps below remove one source after the other to bring out the next.
    setenv("POOL_DEPLOYMENT_CONFIG", "/etc/pool/site.toml", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(deploymentSettingsPath(), fs::path("/etc/pool/site.toml"));
    unsetenv("POOL_DEPLOYMENT_CONFIG");
    EXPECT_EQ(deploymentSettingsPath(), fs::path("/cfg/pool/deployment.toml"));
    // A relative XDG_CONFIG_HOME is passed over as if it were not set, so the path comes from
    // HOME.
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(deploymentSettingsPath(), fs::path("/home/player/.config/pool/deployment.toml"));
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(deploymentSettingsPath(), std::nullopt);
}

TEST_F(DeploymentFiles, LoadsTheFileInTheConfigFolder) {
    // The named file would win over the config folder, so it must be unset first.
    unsetenv("POOL_DEPLOYMENT_CONFIG");
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    EXPECT_EQ(loadDeploymentSettings().settings.PlayFabTitleID, DeploymentSettings{}.PlayFabTitleID)
        << "no file yet: defaults";
    EXPECT_TRUE(loadDeploymentSettings().problems.empty()) << "a missing default file is not a problem";

    write("pool/deployment.toml", tomlOf(kOther));
    const DeploymentLoad load = loadDeploymentSettings();
    EXPECT_TRUE(load.problems.empty());
    EXPECT_EQ(load.settings.PhotonChatID, kOther.PhotonChatID);
}

TEST_F(DeploymentFiles, NamedFileThatIsMissingIsReported) {
    // The same missing file as in the default folder, but named by the user, so it counts as a
    // problem; the defaults still apply.
    setenv("POOL_DEPLOYMENT_CONFIG", (dir_ / "site.toml").c_str(), 1);
    const DeploymentLoad load = loadDeploymentSettings();
    EXPECT_EQ(load.settings.PlayFabTitleID, DeploymentSettings{}.PlayFabTitleID);
    EXPECT_TRUE(mentions(load, "site.toml"));
}

TEST_F(DeploymentFiles, StaticStringsServeTheLoadedDeployment) {
    const fs::path file = write("site.toml", tomlOf(kOther));
    EXPECT_TRUE(StaticStrings::loadDeployment(file).problems.empty());
    EXPECT_EQ(StaticStrings::PlayFabTitleID(), kOther.PlayFabTitleID);
    EXPECT_EQ(StaticStrings::PhotonAppID(), kOther.PhotonAppID);
    EXPECT_EQ(StaticStrings::PhotonChatID(), kOther.PhotonChatID);
    EXPECT_EQ(StaticStrings::adMobAndroidID(), kOther.adMobAndroidID);
    EXPECT_EQ(StaticStrings::adMobiOSID(), kOther.adMobiOSID);
    EXPECT_EQ(StaticStrings::facebookShareLinkAndroid(), kOther.facebookShareLinkAndroid);
    EXPECT_EQ(StaticStrings::facebookShareLinkAppStore(), kOther.facebookShareLinkAppStore);

    // Each load starts again from the defaults and not from the load before: the refused "bad"
    // gives the default title id, not the 9A7F that was in force until now.
    write("site.toml", "PlayFabTitleID = \"bad\"\nPhotonAppID = \"" + kOther.PhotonAppID + "\"\n");
    EXPECT_EQ(StaticStrings::loadDeployment(file).problems.size(), 1u);
    EXPECT_EQ(StaticStrings::PlayFabTitleID(), DeploymentSettings{}.PlayFabTitleID) << "refused: the default";
    EXPECT_EQ(StaticStrings::PhotonAppID(), kOther.PhotonAppID);

    // Back to the defaults for the rest of the process.
    EXPECT_TRUE(StaticStrings::loadDeployment(write("empty.toml", "")).problems.empty());
    EXPECT_EQ(StaticStrings::deployment().PhotonAppID, DeploymentSettings{}.PhotonAppID);
}

// The first use reads the file named in the environment. It runs in a fresh process of its own,
// since this process may have read its settings already.
using DeploymentFirstUseDeathTest = DeploymentFiles;

TEST_F(DeploymentFirstUseDeathTest, FirstUseReadsTheNamedFile) {
    // In this style the child starts the test program anew and runs this test from its beginning,
    // so its StaticStrings has read nothing yet. A plain fork would inherit settings already
    // loaded in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path file = write("first.toml", tomlOf(kOther));
    // Must be set before anything asks StaticStrings for a value, because that first request
    // decides which file is read.
    setenv("POOL_DEPLOYMENT_CONFIG", file.c_str(), 1);
    // The child reports through its exit code, 0 for a match and 1 otherwise, since an expectation
    // failing inside it would not count in the parent.
    EXPECT_EXIT(std::exit(StaticStrings::PhotonChatID() == kOther.PhotonChatID ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}
