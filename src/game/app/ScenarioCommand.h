#pragma once
// `pool --scenario FILE`: reads the scenario and plays it; a malformed file is refused.

#include <ostream>
#include <string>

namespace pool::game {

/// Exit code of a scenario refused for a malformed field or a situation the match cannot play.
inline constexpr int kScenarioRefused = 2;
/// Exit code of a run that went wrong: an error line, a shot that never rested, a failure.
inline constexpr int kRunFailed = 1;

/// Loads and plays the scenario file; returns the process's exit code. Messages go to `err`,
/// report lines to `out`.
int runScenarioCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace pool::game
