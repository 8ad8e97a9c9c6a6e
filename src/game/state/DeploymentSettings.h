#pragma once
// The settings of one deployment of the game: the ids of the services it talks to, its ad units
// and its store pages. They are not secrets. Each comes from the deployment file when that file
// gives it in the right form, otherwise it keeps its development default. The file format is in
// DEPLOYMENT.md next to this header.

#include "protocol/backend/BackendProtocol.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool::game {

/// The deployment's identifiers and store links, with the development defaults.
struct DeploymentSettings {
    std::string PlayFabTitleID{protocol::backend::kDevelopmentTitleId};  // back-end title
    std::string PhotonAppID = "00000000-0000-4000-8000-000000000001";       // room service app
    std::string PhotonChatID = "00000000-0000-4000-8000-000000000002";      // chat service app
    std::string adMobAndroidID = "ca-app-pub-0000000000000000/0000000001";  // Android interstitial
    std::string adMobiOSID = "ca-app-pub-0000000000000000/00000000002";     // iOS interstitial
    std::string adMobAppID = "ca-app-pub-0000000000000000~0000000000";      // the ad network's app id
    std::string adMobRewardedVideoID = "ca-app-pub-0000000000000000/0000000003";  // rewarded video unit
    std::string facebookShareLinkAndroid = "https://play.google.com/store/apps/details?id=dev.pool";
    std::string facebookShareLinkAppStore = "https://apps.apple.com/us/app/pool-billiard/id1000000001";
    // Where the services are: pool-server's default loopback ports.
    std::string backendUrl = "http://127.0.0.1:8080";  // back-end, HTTP
    std::string socialUrl = "http://127.0.0.1:8081";   // social network, HTTP
    std::string roomsAddress = "127.0.0.1:5056";       // room service, TCP
    std::string chatAddress = "127.0.0.1:5057";        // chat service, UDP
};

/// Settings read from one source, with a line for every value that was refused.
struct DeploymentLoad {
    DeploymentSettings settings;
    std::vector<std::string> problems;
};

/// Form checks of each setting.
bool isTitleIdForm(std::string_view value);                 // 4 hex characters, either case
bool isAppIdForm(std::string_view value);                   // 8-4-4-4-12 hex groups, 36 characters
bool isAdUnitForm(std::string_view value, int unitDigits);  // "ca-app-pub-" 16 digits "/" unit digits
bool isAndroidStoreLinkForm(std::string_view value);        // the app's store page, 54 characters
bool isAppStoreLinkForm(std::string_view value);            // the app's store page, 56 characters
bool isServiceUrlForm(std::string_view value);              // http:// or https:// and a host, no blanks
bool isHostPortForm(std::string_view value);                // HOST:PORT, a port of 1 to 65535

/// Parses a deployment file's text; `origin` names it in the problems. Values of the wrong form,
/// of the wrong type and unknown keys are refused (logged, the default kept); a text that is not
/// TOML at all keeps every default.
DeploymentLoad parseDeploymentSettings(std::string_view tomlText, std::string_view origin);

/// Reads and parses a deployment file; a missing or unreadable file keeps every default.
DeploymentLoad readDeploymentSettingsFile(const std::filesystem::path& file);

/// Where the deployment file is looked for: $POOL_DEPLOYMENT_CONFIG, else
/// $XDG_CONFIG_HOME/pool/deployment.toml, else ~/.config/pool/deployment.toml; none without a home.
std::optional<std::filesystem::path> deploymentSettingsPath();

/// The settings of this run: the file at deploymentSettingsPath() when it exists, else the defaults.
/// A file named by $POOL_DEPLOYMENT_CONFIG that is missing is reported; a missing default file is not.
DeploymentLoad loadDeploymentSettings();

}  // namespace pool::game
