#pragma once
// The development defaults of the server secret and the title id: generated on first start and
// kept in a 0600 file of the data folder, so a fresh checkout runs without configuration while a
// deployment sets both explicitly.

#include "services/server/ServerConfig.h"

namespace pool::services {

/// The file that keeps the generated values.
std::filesystem::path developmentSettingsFile(const ServerConfig& config);

/// Fills an empty server secret or title id from that file, creating it (mode 0600) when missing.
/// Throws std::runtime_error when the file cannot be read or written.
void applyDevelopmentSettings(ServerConfig& config);

}  // namespace pool::services
