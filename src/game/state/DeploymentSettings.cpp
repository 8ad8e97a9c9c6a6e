/*
 * Turns a TOML text into deployment settings, starting from the defaults and replacing only the
 * values that pass a form check. A search through the environment finds the file, its text is
 * parsed into a table, and each top-level key is matched to a rule that knows the target field and
 * the accepted form. A refusal leaves the field as it was, is logged and is kept in the result's
 * problem list, so one bad entry doesn't stop the others. A syntax error or an unreadable file
 * leaves every default in place. The form checks look at the text alone and contact no service.
 */
#include "game/state/DeploymentSettings.h"

#include <cctype>

#include "platform/engine/core/Log.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace pool::game {
namespace {

constexpr std::string_view kAdUnitPrefix = "ca-app-pub-";
constexpr std::string_view kAndroidStorePrefix = "https://play.google.com/store/apps/details?id=";
constexpr std::string_view kAppStorePrefixes[] = {"https://apps.apple.com/", "https://itunes.apple.com/"};
// The prefix above takes 46 of these characters, which leaves 8 for the application id: "com.pool"
// fits, a longer id is refused.
constexpr std::size_t kAndroidStoreLinkLength = 54;
constexpr std::size_t kAppStoreLinkLength = 56;

// Plain ASCII comparisons keep the answer independent of the locale and well defined for negative
// char values.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Empty text fails on purpose, since std::all_of alone would accept it; callers rely on this to
// refuse a missing port or a missing number.
bool allOf(std::string_view text, bool (*pred)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), pred);
}

// An Android application id: two or more dot-separated names, each starting with a letter.
bool isPackageName(std::string_view text) {
    int names = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        // Without a dot the length is npos, so substr takes all the remaining text as the last
        // name.
        const std::string_view name = text.substr(0, dot);
        const bool nameOk = !name.empty() && isLetter(name.front()) &&
                            std::all_of(name.begin(), name.end(),
                                        [](char c) { return isLetter(c) || isDigit(c) || c == '_'; });
        if (!nameOk) return false;
        ++names;
        // "com.pool" ends here with 2 names and passes, "pool" ends with 1 and fails. "com." fails
        // earlier, on the empty name after its dot.
        if (dot == std::string_view::npos) return names >= 2;
        text.remove_prefix(dot + 1);
    }
}

// '?' and '#' are left out, so an address with a query or a fragment is refused.
bool isUrlPathChar(char c) {
    return isLetter(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c == '/';
}

// One setting of the file: its key, where it goes and the form it must have.
struct SettingRule {
    std::string_view key;
    // A pointer to member lets one function read and write whichever field the rule names.
    std::string DeploymentSettings::*field;
    std::function<bool(std::string_view)> hasForm;
    // Wording for the refusal messages, placed after "is not" or in brackets, so it must read as a
    // noun phrase.
    std::string_view form;
};

// The table is built on first use and lives until the program ends, so the pointers findRule hands
// out stay valid.
const std::vector<SettingRule>& settingRules() {
    static const std::vector<SettingRule> rules = {
        {"PlayFabTitleID", &DeploymentSettings::PlayFabTitleID, isTitleIdForm,
         "4 hexadecimal characters"},
        {"PhotonAppID", &DeploymentSettings::PhotonAppID, isAppIdForm,
         "36 characters in 8-4-4-4-12 hexadecimal groups"},
        {"PhotonChatID", &DeploymentSettings::PhotonChatID, isAppIdForm,
         "36 characters in 8-4-4-4-12 hexadecimal groups"},
        {"adMobAndroidID", &DeploymentSettings::adMobAndroidID,
         [](std::string_view v) { return isAdUnitForm(v, 10); },
         "\"ca-app-pub-\", 16 digits, \"/\" and 10 digits"},
        {"adMobiOSID", &DeploymentSettings::adMobiOSID,
         [](std::string_view v) { return isAdUnitForm(v, 11); },
         "\"ca-app-pub-\", 16 digits, \"/\" and 11 digits"},
        {"adMobAppID", &DeploymentSettings::adMobAppID,
         [](std::string_view v) {
             // Works on a copy with the first '~' changed to '/', so the ad unit check can be
             // reused. A second '~' stays in place and fails the digit test there.
             std::string unit(v);
             auto tilde = unit.find('~');
             if (tilde == std::string::npos || unit.find('/') != std::string::npos) return false;
             unit[tilde] = '/';
             return isAdUnitForm(unit, 10);
         },
         "\"ca-app-pub-\", 16 digits, \"~\" and 10 digits"},
        {"adMobRewardedVideoID", &DeploymentSettings::adMobRewardedVideoID,
         [](std::string_view v) { return isAdUnitForm(v, 10); },
         "\"ca-app-pub-\", 16 digits, \"/\" and 10 digits"},
        {"facebookShareLinkAndroid", &DeploymentSettings::facebookShareLinkAndroid, isAndroidStoreLinkForm,
         "an Android store page address of 54 characters"},
        {"facebookShareLinkAppStore", &DeploymentSettings::facebookShareLinkAppStore, isAppStoreLinkForm,
         "an iOS App Store page address of 56 characters"},
        {"backendUrl", &DeploymentSettings::backendUrl, isServiceUrlForm, "an http:// or https:// address"},
        {"socialUrl", &DeploymentSettings::socialUrl, isServiceUrlForm, "an http:// or https:// address"},
        {"roomsAddress", &DeploymentSettings::roomsAddress, isHostPortForm, "HOST:PORT with a port of 1 to 65535"},
        {"chatAddress", &DeploymentSettings::chatAddress, isHostPortForm, "HOST:PORT with a port of 1 to 65535"},
    };
    return rules;
}

// The warning has to come before the push, because the move leaves the text unspecified.
void refuse(DeploymentLoad& load, std::string problem) {
    log::warn("deployment settings: {}", problem);
    load.problems.push_back(std::move(problem));
}

// Keys match exactly, including case; null means that no rule has this key.
const SettingRule* findRule(std::string_view key) {
    for (const SettingRule& rule : settingRules()) {
        if (rule.key == key) return &rule;
    }
    return nullptr;
}

void applySetting(DeploymentLoad& load, std::string_view origin, const SettingRule& rule,
                  const toml::node& node) {
    // A copy of the current value, quoted in the refusals below to show what stays in force.
    const std::string keeping = load.settings.*rule.field;
    // value_exact converts nothing: an unquoted 1234 is a TOML integer and is refused, while
    // "1234" in quotes is a text.
    const std::optional<std::string> value = node.value_exact<std::string>();
    if (!value) {
        refuse(load,
               fmt::format("{}: {} must be a text ({}); keeping {}", origin, rule.key, rule.form, keeping));
        return;
    }
    if (!rule.hasForm(*value)) {
        refuse(load, fmt::format("{}: {} = \"{}\" is not {}; keeping {}", origin, rule.key, *value, rule.form,
                                 keeping));
        return;
    }
    load.settings.*rule.field = *value;
    // Hexadecimal reads the same in either case; the back-end knows its titles in upper case.
    if (rule.field == &DeploymentSettings::PlayFabTitleID)
        for (char& c : load.settings.PlayFabTitleID) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// A variable set to empty text counts as unset, so the path search moves on to its next choice.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace

bool isServiceUrlForm(std::string_view value) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!value.starts_with(scheme)) continue;
        std::string_view rest = value.substr(scheme.size());
        return !rest.empty() && rest.front() != '/' && rest.find_first_of(" \t\r\n") == std::string_view::npos;
    }
    return false;
}

bool isHostPortForm(std::string_view value) {
    const std::size_t colon = value.rfind(':');
    // Refuses an empty host, an empty port and a port of more than 5 characters. For "a:123456"
    // the colon is at 1 and the size is 8, so 7 < 8 refuses it; the limit also keeps strtol far
    // from overflow.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == value.size() || colon + 6 < value.size())
        return false;
    const std::string_view host = value.substr(0, colon), port = value.substr(colon + 1);
    // The split is at the last colon, so a colon left in the host, as in a bare IPv6 address, is
    // refused here.
    if (host.find_first_of(" \t/:") != std::string_view::npos || !allOf(port, isDigit)) return false;
    const long number = std::strtol(std::string(port).c_str(), nullptr, 10);
    return number >= 1 && number <= 65535;
}

bool isTitleIdForm(std::string_view value) {
    return value.size() == 4 && allOf(value, isHexDigit);
}

bool isAppIdForm(std::string_view value) {
    if (value.size() != 36) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 put the dashes at 8, 13, 18 and 23.
        const bool dashPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (dashPlace ? value[i] != '-' : !isHexDigit(value[i])) return false;
    }
    return true;
}

bool isAdUnitForm(std::string_view value, int unitDigits) {
    constexpr std::size_t publisherDigits = 16;
    // The exact length, 11 + 16 + 1 + 10 = 38 for a 10-digit unit, is settled first, so the
    // indexing below stays in range. A unitDigits of zero or less is refused before it joins the
    // unsigned sum.
    if (unitDigits <= 0 || value.size() != kAdUnitPrefix.size() + publisherDigits + 1 + unitDigits)
        return false;
    if (!value.starts_with(kAdUnitPrefix)) return false;
    value.remove_prefix(kAdUnitPrefix.size());
    return allOf(value.substr(0, publisherDigits), isDigit) && value[publisherDigits] == '/' &&
           allOf(value.substr(publisherDigits + 1), isDigit);
}

bool isAndroidStoreLinkForm(std::string_view value) {
    return value.size() == kAndroidStoreLinkLength && value.starts_with(kAndroidStorePrefix) &&
           isPackageName(value.substr(kAndroidStorePrefix.size()));
}

bool isAppStoreLinkForm(std::string_view value) {
    if (value.size() != kAppStoreLinkLength) return false;
    const auto prefix = std::find_if(std::begin(kAppStorePrefixes), std::end(kAppStorePrefixes),
                                     [&](std::string_view p) { return value.starts_with(p); });
    if (prefix == std::end(kAppStorePrefixes)) return false;
    const std::string_view path = value.substr(prefix->size());
    const std::size_t lastSlash = path.rfind('/');
    // Only the last path segment is the id: "us/app/pool/id123" gives "id123", whose part after
    // "id" must be one or more digits.
    const std::string_view appId = lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
    return allOf(path, isUrlPathChar) && appId.starts_with("id") && allOf(appId.substr(2), isDigit);
}

// The origin only labels messages. Keys absent from the text keep their defaults without a problem
// being recorded.
DeploymentLoad parseDeploymentSettings(std::string_view tomlText, std::string_view origin) {
    DeploymentLoad load;
    toml::table table;
    try {
        table = toml::parse(tomlText, origin);
    } catch (const toml::parse_error& error) {
        // The settings are still untouched here, so a syntax error anywhere discards the whole
        // text, including valid lines before it.
        refuse(load, fmt::format("{} is not valid TOML ({} at line {}); keeping every default", origin,
                                 error.description(), error.source().begin.line));
        return load;
    }
    // Only top-level keys are looked at; a [section] arrives as a single key holding a table and
    // is refused as a whole.
    for (const auto& [key, node] : table) {
        if (const SettingRule* rule = findRule(key.str())) {
            applySetting(load, origin, *rule, node);
        } else {
            refuse(load, fmt::format("{}: unknown setting {} ignored", origin, key.str()));
        }
    }
    return load;
}

// An empty file is no problem: it parses to an empty table and every default stays.
DeploymentLoad readDeploymentSettingsFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        DeploymentLoad load;
        refuse(load, fmt::format("cannot read {}; keeping every default", file.string()));
        return load;
    }
    std::ostringstream text;
    text << in.rdbuf();
    DeploymentLoad load = parseDeploymentSettings(text.str(), file.string());
    log::info("deployment settings read from {}", file.string());
    return load;
}

// The first usable variable decides, and whether the file exists is not checked here. Nothing is
// returned when none of the three helps.
std::optional<std::filesystem::path> deploymentSettingsPath() {
    if (auto explicitFile = environment("POOL_DEPLOYMENT_CONFIG"))
        return std::filesystem::path(*explicitFile);
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base-directory rules say.
    if (auto configHome = environment("XDG_CONFIG_HOME"); configHome && configHome->front() == '/') {
        return std::filesystem::path(*configHome) / "pool" / "deployment.toml";
    }
    if (auto home = environment("HOME"))
        return std::filesystem::path(*home) / ".config" / "pool" / "deployment.toml";
    return std::nullopt;
}

DeploymentLoad loadDeploymentSettings() {
    const std::optional<std::filesystem::path> file = deploymentSettingsPath();
    // A file named explicitly is read even if it doesn't exist, so the failed read is reported as
    // a problem; a missing file at a default location just means the defaults.
    const bool named = environment("POOL_DEPLOYMENT_CONFIG").has_value();
    std::error_code error;
    // The error_code overload returns false instead of throwing, so a location that can't be
    // examined counts as having no file.
    if (file && (named || std::filesystem::exists(*file, error))) return readDeploymentSettingsFile(*file);
    log::debug("no deployment settings file; using the development defaults");
    return {};
}

}  // namespace pool::game
