#include "game/app/ScenarioCommand.h"

#include "game/app/MatchReport.h"
#include "game/app/Scenario.h"

namespace pool::game {

int runScenarioCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    ScenarioParse parsed = loadScenarioFile(path);
    if (!parsed.scenario) {
        err << "scenario refused: " << parsed.error << '\n';
        return kScenarioRefused;
    }
    // The match scene needs the engine's physics and drawing, which this build does not have yet.
    MatchReport(out).error("the match scene is not part of this build yet");
    err << "scenario not played: the match scene is not part of this build yet\n";
    return 1;
}

}  // namespace pool::game
