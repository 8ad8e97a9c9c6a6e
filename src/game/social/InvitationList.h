#pragma once
// The saved list of invited social-network friends, "FbFriendIDList.txt" in the data folder: one
// social-network user id per line, in the order written. Written whole and atomically; a file
// damaged on the disk keeps the ids it still holds, says so in the log, and is copied aside.

#include <filesystem>
#include <string>
#include <vector>

namespace pool::game {

inline constexpr const char* kInvitationListFile = "FbFriendIDList.txt";

/// What a read found.
struct InvitationListRead {
    std::vector<std::string> ids;
    bool damaged = false;  // some lines were not ids, or the file could not be read
};

/// The list's file in a data folder.
std::filesystem::path invitationListPath(const std::filesystem::path& dataFolder);

/// Reads the list; a missing file is an empty list.
InvitationListRead readInvitationList(const std::filesystem::path& file);

/// Replaces the file with the ids, one per line; false (logged) when it could not be written.
bool writeInvitationList(const std::filesystem::path& file, const std::vector<std::string>& ids);

}  // namespace pool::game
