/*
 * Turns the house-ads server's text into typed values and builds the addresses that go with them.
 * An answer passes through a marker search, length arithmetic, split and number, and one bad part
 * rejects the whole answer. isStoreAppID is the shared gate: parseHouseAdsAnswer and
 * storeWebAddress both refuse an id that fails it. Nothing is kept between calls.
 */
#include "game/ads/HouseAdsExchange.h"

#include "protocol/ads/AdsProtocol.h"

#include <cctype>
#include <charconv>

namespace pool::game {

namespace api = pool::protocol::ads;

namespace {

// Empty parts are kept, so "3--5" gives "3", "" and "5", and empty text gives one empty part; the
// result never has zero entries.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::optional<int> number(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check makes the whole text count: from_chars alone would read "3x" as 3.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

constexpr std::string_view kMarketPrefix = "market://details?id=";
constexpr std::string_view kStoreWebPrefix = "https://play.google.com/store/apps/details?id=";

}  // namespace

std::string houseAdsQuery(const std::string& apiUrl, const std::string& callerId) {
    return apiUrl + "os=" + "android" + "&calling_app=" + callerId;
}

std::optional<HouseAdsPayload> parseHouseAdsAnswer(std::string_view answer) {
    auto begin = answer.find(api::kHouseAdsBegin);
    if (begin == std::string_view::npos) return std::nullopt;
    // The payload's length as the exchange defines it: the whole answer less the two markers
    // and the final line end.
    auto overhead = 1 + api::kHouseAdsBegin.size() + api::kHouseAdsEnd.size();
    // Sizes are unsigned, so a shorter answer would wrap the subtraction below to a huge length.
    if (answer.size() < overhead) return std::nullopt;
    std::size_t start = begin + api::kHouseAdsBegin.size();
    std::size_t length = answer.size() - overhead;
    // With markers of 15 and 13 characters the overhead is 29: a 60-character answer has a length
    // of 31, which fits while the begin marker starts at offset 14 or less.
    if (start + length > answer.size()) return std::nullopt;
    auto fields = split(answer.substr(start, length), ';');
    if (fields.size() < 2 || !isStoreAppID(fields[0])) return std::nullopt;
    HouseAdsPayload payload;
    payload.storeAppID = fields[0];
    payload.frames = split(fields[1], '-');
    for (const auto& frame : payload.frames) {
        auto attempt = number(frame);
        // An empty attempt list ends here too, since split hands over one empty frame.
        if (!attempt) return std::nullopt;
        payload.adsShowed.push_back(*attempt);
    }
    return payload;
}

std::optional<std::string> houseAdPictureUrl(const std::string& server, ScreenOrientation orientation,
                                             const std::string& storeAppID) {
    if (orientation == ScreenOrientation::Other) return std::nullopt;
    auto folder = orientation == ScreenOrientation::LandscapeLeft ? api::kHouseAdsLandscape : api::kHouseAdsPortrait;
    return server + std::string(folder) + storeAppID + ".png";
}

bool isStoreAppID(std::string_view id) {
    if (id.empty() || id.size() > 150) return false;
    auto names = split(id, '.');
    if (names.size() < 2) return false;
    for (const auto& name : names) {
        // The cast matters: passing a negative char to isalpha or isalnum is undefined.
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

std::optional<std::string> storeWebAddress(std::string_view marketLink) {
    if (!marketLink.starts_with(kMarketPrefix)) return std::nullopt;
    std::string_view id = marketLink.substr(kMarketPrefix.size());
    if (!isStoreAppID(id)) return std::nullopt;
    return std::string(kStoreWebPrefix) + std::string(id);
}

}  // namespace pool::game
