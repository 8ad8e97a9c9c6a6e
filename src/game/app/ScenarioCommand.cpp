#include "game/app/ScenarioCommand.h"

#include "game/app/MatchCommand.h"
#include "game/app/Scenario.h"

namespace pool::game {

int runScenarioCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    ScenarioParse parsed = loadScenarioFile(path);
    if (!parsed.scenario) {
        err << "scenario refused: " << parsed.error << '\n';
        return kScenarioRefused;
    }
    return playScenario(*parsed.scenario, out);
}

}  // namespace pool::game
