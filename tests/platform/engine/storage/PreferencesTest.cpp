/*
 * Checks that Preferences keeps text and integer values in one file, across restarts, damage and
 * failed writes. A restart is played by letting one Preferences object go out of scope and opening
 * another on the same folder, so that what the second one knows comes from the disk. Other tests
 * write the file by hand first, to see what loading makes of broken content. The format they use
 * is one entry per line: a type letter, the key and the value, separated by tabs.
 */
#include "platform/engine/storage/Preferences.h"

#include "platform/engine/testing/LogCapture.h"
#include "platform/engine/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace pool::engine {
namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders and replaces any existing content; the temporary stream closes at the
// end of the statement, so the file is complete when a Preferences opens it.
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class PreferencesTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    // Not created here, so the first save has to make both levels.
    std::filesystem::path folder = temp.path() / "config" / "pool";
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    {
        Preferences prefs(folder);
        prefs.setString("Language", "Arabic");
        prefs.setString("LoggedType", "Guest");
        prefs.setInt("coins", -42);
        EXPECT_TRUE(prefs.save());
    }
    Preferences again(folder);
    EXPECT_EQ(again.getString("Language"), "Arabic");
    EXPECT_EQ(again.getString("LoggedType"), "Guest");
    EXPECT_EQ(again.getInt("coins"), -42);
    // Loading values from the file does not count as a change.
    EXPECT_FALSE(again.hasUnsavedChanges());
}

// The temporary Preferences is destroyed at the end of its statement without a call to save(), so
// its destructor must do the writing.
TEST_F(PreferencesTest, UnsavedChangesAreWrittenWhenThePreferencesClose) {
    { Preferences(folder).setString("GuestPlayerName", "Guest123"); }
    EXPECT_EQ(Preferences(folder).getString("GuestPlayerName"), "Guest123");
}

TEST_F(PreferencesTest, AnyTextRoundTrips) {
    // Tab, line break and backslash have a meaning in the file format and must be escaped. The
    // text with a backslash followed by "t" would come back as a real tab if backslashes were not
    // escaped too. The NUL text needs its length, 3 + 1 + 4 = 8, or the string would end at the
    // NUL.
    const std::vector<std::string> texts = {"",
                                            "plain",
                                            "tab\there",
                                            "line\nbreak",
                                            "back\\slash",
                                            "\\t not a tab",
                                            std::string("nul\0byte", 8),
                                            "carriage\rreturn",
                                            "trailing\\",
                                            "ünïcødé عربي",
                                            "key=value;with;separators"};
    {
        Preferences prefs(folder);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Covers the empty string as a key as well.
            prefs.setString(texts[i], texts[i]);  // as key and as value
            prefs.setString("value" + std::to_string(i), texts[i]);
        }
    }
    Preferences again(folder);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(again.getString("value" + std::to_string(i)), texts[i]) << "text " << i;
        EXPECT_TRUE(again.hasKey(texts[i])) << "key " << i;
    }
}

TEST_F(PreferencesTest, TypesAndFallbacks) {
    Preferences prefs(folder);
    prefs.setString("name", "Ali");
    prefs.setInt("count", 7);
    EXPECT_EQ(prefs.getString("missing", "English"), "English");
    EXPECT_EQ(prefs.getInt("missing", 3), 3);
    // Asking for the wrong type gives the fallback, just as a missing key does; nothing is
    // converted.
    EXPECT_EQ(prefs.getInt("name", 5), 5) << "a text is not an integer";
    EXPECT_EQ(prefs.getString("count", "none"), "none") << "an integer is not a text";
    // A key holds one value of one type: setting a text drops the integer 7, so getInt falls back
    // to -1 below.
    prefs.setString("count", "now a text");
    EXPECT_EQ(prefs.getString("count"), "now a text");
    EXPECT_EQ(prefs.getInt("count", -1), -1);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllLeaveNothingBehind) {
    {
        Preferences prefs(folder);
        prefs.setString("Language", "English");
        prefs.setString("unique_identifier", "abc");
        prefs.setString("email_account", "a@b.c");
        prefs.deleteKey("Language");
        // Deleting a key that does not exist is harmless.
        prefs.deleteKey("never-there");
        EXPECT_FALSE(prefs.hasKey("Language"));
        prefs.save();
    }
    {
        Preferences prefs(folder);
        EXPECT_FALSE(prefs.hasKey("Language"));
        EXPECT_TRUE(prefs.hasKey("unique_identifier"));
        // No save() follows; the end of the scope writes the emptied preferences.
        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("unique_identifier"));
    }
    Preferences again(folder);
    for (const char* key : {"Language", "unique_identifier", "email_account"})
        EXPECT_FALSE(again.hasKey(key)) << key;
    // Reads the raw file, since hasKey alone would not show whether the old value is still on the
    // disk.
    EXPECT_EQ(readText(again.file()).find("abc"), std::string::npos);
}

TEST_F(PreferencesTest, TheFileIsReadableOnlyByTheUser) {
    Preferences prefs(folder);
    prefs.setString("unique_identifier", "secret-guest-id");
    ASSERT_TRUE(prefs.save());
    struct stat info {};
    ASSERT_EQ(::stat(prefs.file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Only the bits of group and others must be off; the owner's bits are left open.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(PreferencesTest, ValuesNeverReachTheLog) {
    // Starts before the first Preferences, so saving, closing and loading are all captured.
    test::LogCapture log;
    {
        Preferences prefs(folder);
        prefs.setString("unique_identifier", "guest-id-5f3a");
        prefs.save();
    }
    // Good entry and broken line share one file: the load has damage to report, and the report
    // must not quote the value.
    writeText(folder / "preferences", "s\tunique_identifier\tguest-id-5f3a\nbroken line \\q\n");
    Preferences damaged(folder);
    EXPECT_EQ(log.all().find("guest-id-5f3a"), std::string::npos) << log.all();
}

using PreferencesDeathTest = PreferencesTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(PreferencesDeathTest, ACrashBeforeTheRenameLeavesTheOldFileIntact) {
    {
        Preferences prefs(folder);
        prefs.setString("Language", "English");
        ASSERT_TRUE(prefs.save());
    }
    const std::string before = readText(folder / "preferences");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hook leaves through _exit, which runs no destructors, so the Preferences destructor
    // cannot write afterwards. Code 3 is the hook's own, so matching it shows that a write got as
    // far as the hook.
    EXPECT_EXIT(
        {
            AtomicWriteHooks crash{[] { ::_exit(3); }};
            Preferences prefs(folder, crash);
            prefs.setString("Language", "Arabic");
            prefs.setString("LoggedType", "EmailAccount");
            prefs.save();
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(readText(folder / "preferences"), before);
    Preferences after(folder);
    EXPECT_EQ(after.getString("Language"), "English");
    EXPECT_FALSE(after.hasKey("LoggedType"));
}

TEST_F(PreferencesTest, ADamagedFileKeepsItsGoodEntriesAndSaysSo) {
    // Five lines are bad: a value that is no number, an unknown type letter, one field too many,
    // an unknown escape, and a last line without its line break. The last is dropped although it
    // parses, because its value may be cut short, as "Gue" is here. The line starting with # is
    // not counted.
    writeText(folder / "preferences",
              "# pool preferences, version 1\n"
              "s\tLanguage\tArabic\n"
              "i\tcoins\tnot-a-number\n"
              "x\tunknown-type\tvalue\n"
              "s\ttoo\tmany\tfields\n"
              "s\tbad-escape\t\\q\n"
              "i\tlevel\t12\n"
              "s\tLoggedType\tGue");  // torn: no newline
    test::LogCapture log;
    Preferences prefs(folder);
    EXPECT_EQ(prefs.getString("Language"), "Arabic");
    EXPECT_EQ(prefs.getInt("level"), 12);
    for (const char* key : {"coins", "unknown-type", "too", "bad-escape", "LoggedType"})
        EXPECT_FALSE(prefs.hasKey(key)) << key;
    // One warning sums up the file with a count, instead of one for each bad line.
    EXPECT_EQ(log.count(spdlog::level::warn), 1) << log.all();
    EXPECT_NE(log.all().find("5 bad lines"), std::string::npos) << log.all();
    // The damaged content is kept beside the new file, so that nothing dropped in loading is lost
    // for good.
    EXPECT_TRUE(std::filesystem::exists(folder / "preferences.damaged"));
    EXPECT_TRUE(prefs.hasUnsavedChanges()) << "the clean file is written back";
    ASSERT_TRUE(prefs.save());
    Preferences clean(folder);
    EXPECT_EQ(clean.getString("Language"), "Arabic");
    EXPECT_FALSE(clean.hasUnsavedChanges());
}

TEST_F(PreferencesTest, BinaryGarbageLoadsAsNothing) {
    // The length is given because the text begins with a NUL, where a plain C string would end; 14
    // takes in the literal's closing NUL.
    writeText(folder / "preferences", std::string("\x00\xff\x13garbage\r\n\x7f", 14));
    test::LogCapture log;
    Preferences prefs(folder);
    EXPECT_FALSE(prefs.hasKey("garbage"));
    EXPECT_EQ(log.count(spdlog::level::warn), 1);
}

TEST_F(PreferencesTest, AFailedSaveKeepsTheChangesPendingAndTellsTheLog) {
    // A regular file where the folder should be makes every save fail.
    writeText(temp.path() / "not-a-folder", "file");
    test::LogCapture log;
    Preferences prefs(temp.path() / "not-a-folder");
    prefs.setString("Language", "Arabic");
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(prefs.hasUnsavedChanges());
    EXPECT_EQ(prefs.getString("Language"), "Arabic");
    EXPECT_GE(log.count(spdlog::level::err), 1);
    // save() tries whenever it is called, but saveIfChanged() does not repeat a failed write for
    // the same changes, so calling it often does not fill the log with the same error.
    EXPECT_FALSE(prefs.saveIfChanged()) << "no retry until something changes";
}

TEST_F(PreferencesTest, SaveIfChangedWritesOnlyAfterAChange) {
    Preferences prefs(folder);
    // Having nothing to write counts as success, and no empty file is made.
    EXPECT_TRUE(prefs.saveIfChanged());
    EXPECT_FALSE(std::filesystem::exists(prefs.file())) << "nothing changed, nothing written";
    prefs.setInt("x", 1);
    EXPECT_TRUE(prefs.saveIfChanged());
    EXPECT_TRUE(std::filesystem::exists(prefs.file()));
    EXPECT_FALSE(prefs.hasUnsavedChanges());
}

}  // namespace
}  // namespace pool::engine
