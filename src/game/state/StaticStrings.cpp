/*
 * Serves the deployment settings from one shared object, filled on first access and read by each
 * getter. Loading another file assigns into that same object, so references handed out earlier
 * stay valid and show the new values.
 */
#include "game/state/StaticStrings.h"

namespace pool::game {
namespace {

// Read once, on first use; the static's own initialisation makes that first read thread-safe.
DeploymentSettings& currentDeployment() {
    // Only the settings are kept; the list of refused values is dropped here.
    static DeploymentSettings settings = loadDeploymentSettings().settings;
    return settings;
}

}  // namespace

const DeploymentSettings& StaticStrings::deployment() {
    return currentDeployment();
}

DeploymentLoad StaticStrings::loadDeployment(const std::filesystem::path& file) {
    // A missing or unreadable file yields the defaults, which then replace the settings in force.
    DeploymentLoad load = readDeploymentSettingsFile(file);
    // Copied, not moved, because the caller gets the whole result. The assignment takes no lock,
    // so no other thread may be reading settings.
    currentDeployment() = load.settings;
    return load;
}

const std::string& StaticStrings::PlayFabTitleID() {
    return deployment().PlayFabTitleID;
}
const std::string& StaticStrings::PhotonAppID() {
    return deployment().PhotonAppID;
}
const std::string& StaticStrings::PhotonChatID() {
    return deployment().PhotonChatID;
}
const std::string& StaticStrings::adMobAndroidID() {
    return deployment().adMobAndroidID;
}
const std::string& StaticStrings::adMobiOSID() {
    return deployment().adMobiOSID;
}
const std::string& StaticStrings::adMobAppID() {
    return deployment().adMobAppID;
}
const std::string& StaticStrings::adMobRewardedVideoID() {
    return deployment().adMobRewardedVideoID;
}
const std::string& StaticStrings::facebookShareLinkAndroid() {
    return deployment().facebookShareLinkAndroid;
}
const std::string& StaticStrings::facebookShareLinkAppStore() {
    return deployment().facebookShareLinkAppStore;
}

}  // namespace pool::game
