/*
 * Loads a scenario file and plays it, telling two failures apart by exit code: 2 when the file is
 * refused, 1 when playing it throws. Otherwise playScenario's own code is returned.
 */
#include "game/app/ScenarioCommand.h"

#include "game/app/MatchCommand.h"
#include "game/app/Scenario.h"

#include <exception>

namespace pool::game {

int runScenarioCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    ScenarioParse parsed = loadScenarioFile(path);
    if (!parsed.scenario) {
        err << "scenario refused: " << parsed.error << '\n';
        return kScenarioRefused;
    }
    try {
        return playScenario(*parsed.scenario, out, err);
    } catch (const std::exception& e) {
        err << "scenario failed: " << e.what() << '\n';
        return kRunFailed;
    }
}

}  // namespace pool::game
