#pragma once
// Stored preferences: a small map of named texts and integers kept in one file of the user's
// config folder ("Language", "LoggedType", the guest's identifier, ...). Changes live in memory
// until save(); the storage system saves at the end of every frame that changed something, and
// the destructor saves what is left. Values never reach the log: some are identifiers.

#include "AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pool::engine {

class Preferences {
public:
    /// Loads folder/preferences if it exists. A damaged file keeps its good entries, is copied
    /// aside to "preferences.damaged", and the log says so.
    explicit Preferences(std::filesystem::path folder, AtomicWriteHooks hooks = {});
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    ~Preferences();

    /// The text stored under key, or `fallback` when there is none (or it is an integer).
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    void setString(std::string_view key, std::string_view value);
    /// The integer stored under key, or `fallback` when there is none (or it is a text).
    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    /// Forgets every preference (the log-out).
    void deleteAll();

    /// Writes the file now, atomically; false (with a log line) if that failed, and the
    /// changes stay pending.
    bool save();
    /// Saves only when something changed since the last attempt.
    bool saveIfChanged();
    bool hasUnsavedChanges() const { return savedGeneration_ != generation_; }

    /// The file the preferences live in.
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<std::string, int>;

    void load();
    /// Takes one record of the file; false when it is not a good one.
    bool adopt(std::vector<std::string>& record);
    void keepDamagedCopy(const std::string& bytes) const;
    std::string serialise() const;
    void changed() { ++generation_; }

    std::filesystem::path folder_;
    std::filesystem::path file_;
    AtomicWriteHooks hooks_;
    std::map<std::string, Value, std::less<>> values_;
    std::uint64_t generation_ = 0;
    std::uint64_t savedGeneration_ = 0;
    std::uint64_t attemptedGeneration_ = 0;
};

}  // namespace pool::engine
