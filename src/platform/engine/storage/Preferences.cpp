/*
 * Holds typed key-value settings in memory and mirrors them to one file of three-field records:
 * type, key, value. Three counters drive saving: changes advance generation_, a save attempt
 * copies it to attemptedGeneration_, and a successful one to savedGeneration_. Unsaved changes
 * exist while the saved counter differs from the current one. The constructor loads the file and
 * the destructor makes a last save if anything is pending.
 */
#include "Preferences.h"

#include "RecordText.h"
#include "StoragePaths.h"
#include "platform/engine/core/Log.h"

#include <charconv>
#include <optional>

namespace pool::engine {

namespace {

constexpr const char* kFileName = "preferences";
constexpr const char* kDamagedCopyName = "preferences.damaged";
constexpr const char* kHeader = "# pool preferences, version 1\n";
constexpr std::string_view kTextType = "s";
constexpr std::string_view kIntType = "i";

// The whole text must be a number that fits an int: "-5" is accepted, while "12x", "+5", an empty
// text and an overflowing value give nullopt.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// file_ is built from the folder_ member, not the moved-from parameter, so folder_ must stay
// declared before file_.
Preferences::Preferences(std::filesystem::path folder, AtomicWriteHooks hooks)
    : folder_(std::move(folder)), file_(folder_ / kFileName), hooks_(std::move(hooks)) {
    load();
}

Preferences::~Preferences() {
    // Calls save() rather than saveIfChanged(), so changes whose last attempt failed get one more
    // try.
    if (hasUnsavedChanges()) save();
}

void Preferences::load() {
    FileContents contents = readWholeFile(file_);
    if (contents.status == FileContents::Status::Missing) return;
    if (contents.status == FileContents::Status::Failed) {
        log::error("preferences: cannot read {} ({}); starting with none", file_.string(), contents.error);
        return;
    }
    ParsedRecords parsed = parseRecords(contents.bytes);
    int damaged = parsed.damagedLines;
    for (Record& record : parsed.records)
        if (!adopt(record)) ++damaged;
    if (damaged > 0) {
        log::warn(
            "preferences: {} is damaged: {} bad lines dropped, {} entries kept; the damaged file is kept as "
            "{}",
            file_.string(), damaged, values_.size(), kDamagedCopyName);
        // Uses the bytes as they were read, and must come before any save, which would replace the
        // damaged original with the clean entries.
        keepDamagedCopy(contents.bytes);
        changed();  // the next save writes a clean file
    }
}

// A record such as "i", "volume", "42" becomes the integer 42. A wrong field count, an unknown
// type or a bad number returns false and leaves values_ alone; a repeated key takes the later
// value.
bool Preferences::adopt(Record& record) {
    if (record.size() != 3) return false;
    if (record[0] == kTextType) {
        values_[record[1]] = std::move(record[2]);
        return true;
    }
    std::optional<int> number = record[0] == kIntType ? parseInt(record[2]) : std::nullopt;
    if (!number) return false;
    values_[record[1]] = *number;
    return true;
}

void Preferences::keepDamagedCopy(const std::string& bytes) const {
    writeFileAtomically(folder_ / kDamagedCopyName, bytes);
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(fallback);
}

// Counts as a change even if the value is the same as before, so the next saveIfChanged() writes
// the file.
void Preferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    changed();
}

int Preferences::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const int* number = std::get_if<int>(&it->second)) return *number;
    return fallback;
}

void Preferences::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    changed();
}

bool Preferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key leaves the generation alone and so causes no write.
    if (it == values_.end()) return;
    values_.erase(it);
    changed();
}

void Preferences::deleteAll() {
    values_.clear();
    changed();
}

std::string Preferences::serialise() const {
    std::string text = kHeader;
    for (const auto& [key, value] : values_) {
        if (const auto* string = std::get_if<std::string>(&value)) {
            text += formatRecord({kTextType, key, *string});
        } else {
            text += formatRecord({kIntType, key, std::to_string(std::get<int>(value))});
        }
    }
    return text;
}

bool Preferences::save() {
    // Recorded before the steps that can fail, so that saveIfChanged() knows this generation was
    // tried.
    attemptedGeneration_ = generation_;
    if (!ensurePrivateFolder(folder_)) return false;
    if (!writeFileAtomically(file_, serialise(), hooks_)) return false;
    savedGeneration_ = generation_;
    return true;
}

bool Preferences::saveIfChanged() {
    if (!hasUnsavedChanges()) return true;
    // With generation 3, attempted 3 and saved 2, this returns false without touching the disk,
    // which avoids a retry and a log line per call. The next change makes the generation 4 and
    // allows another attempt.
    if (attemptedGeneration_ == generation_) return false;  // already failed for these changes
    return save();
}

}  // namespace pool::engine
