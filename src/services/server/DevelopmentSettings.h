#pragma once
// The development defaults of the server secret and the title id. The secret is generated on first
// start and kept in a 0600 file of the data folder; the title id is the game's development one, so
// that a fresh checkout's game and server meet without configuration (a generated one when asked).
// A deployment sets both explicitly.

#include "services/server/ServerConfig.h"

#include <optional>
#include <string>

namespace pool::services {

/// The file that keeps the generated values.
std::filesystem::path developmentSettingsFile(const ServerConfig& config);

/// Fills an empty title id with the game's development one (or, when asked, a generated one) and
/// an empty server secret from that file, creating it (mode 0600) when missing; warns when the
/// title id is not the game's. Throws std::runtime_error when the file cannot be read or written.
void applyDevelopmentSettings(ServerConfig& config);

/// A warning that names the title id when a game built with its development settings cannot log
/// in with it; nothing when they agree.
std::optional<std::string> titleIdMismatch(const ServerConfig& config);

}  // namespace pool::services
