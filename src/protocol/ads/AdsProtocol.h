#pragma once
// The ad network's HTTP API (our stand-in and the game's ad client) and the house-ads exchange.
// Errors answer {"error": code, "message": text}. See services/ads/API.md and
// services/houseads/API.md.

#include <string_view>

namespace pool::protocol::ads {

namespace route {
/// POST {"appId", "adUnitId", "format"} -> an ad: {"adId", "format", "creative", "closeAfterSeconds", "reward"?}.
inline constexpr std::string_view kLoad = "/ads/load";
/// POST {"adId", "event"} -> {} ({"reward"} for a rewarded video's "completed").
inline constexpr std::string_view kEvent = "/ads/event";
/// GET <kCreative>/<creativeId>.png: the picture, or the frames of a clip in a grid.
inline constexpr std::string_view kCreative = "/ads/creative";
}  // namespace route

namespace format {
inline constexpr std::string_view kInterstitial = "interstitial";
inline constexpr std::string_view kRewarded = "rewarded";
}  // namespace format

namespace event {
inline constexpr std::string_view kOpened = "opened";
inline constexpr std::string_view kCompleted = "completed";  // a rewarded video watched to its end
inline constexpr std::string_view kClosed = "closed";
}  // namespace event

namespace field {
inline constexpr std::string_view kAppId = "appId";
inline constexpr std::string_view kAdUnitId = "adUnitId";
inline constexpr std::string_view kFormat = "format";
inline constexpr std::string_view kAdId = "adId";
inline constexpr std::string_view kEvent = "event";
inline constexpr std::string_view kUserId = "userId";  // whom a rewarded video's reward is for
inline constexpr std::string_view kCreative = "creative";
inline constexpr std::string_view kKind = "kind";  // "picture" or "clip"
inline constexpr std::string_view kUrl = "url";
inline constexpr std::string_view kWidth = "width";    // of one frame
inline constexpr std::string_view kHeight = "height";  // of one frame
inline constexpr std::string_view kFrames = "frames";
inline constexpr std::string_view kColumns = "columns";  // frames per row of the grid
inline constexpr std::string_view kFrameSeconds = "frameSeconds";
inline constexpr std::string_view kSeconds = "seconds";  // how long a clip plays
inline constexpr std::string_view kCloseAfterSeconds = "closeAfterSeconds";
inline constexpr std::string_view kReward = "reward";
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kAmount = "amount";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kMessage = "message";
}  // namespace field

namespace error {
inline constexpr std::string_view kNoFill = "NoFill";              // 404: no ad to show now
inline constexpr std::string_view kNetworkError = "NetworkError";  // 503: the network failed
}  // namespace error

inline constexpr std::string_view kKindPicture = "picture";
inline constexpr std::string_view kKindClip = "clip";

/// The house-ads exchange: GET <server><kHouseAdsQuery>os=android&calling_app=<id> answers
/// kHouseAdsBegin <store app id> ";" <attempts joined by "-"> kHouseAdsEnd and a line end.
inline constexpr std::string_view kHouseAdsQuery = "/ServerPlay/default.php?";
inline constexpr std::string_view kHouseAdsBegin = "API_DATA_BEGIN|";
inline constexpr std::string_view kHouseAdsEnd = "|API_DATA_END";
/// The pictures: <server><folder><store app id>.png.
inline constexpr std::string_view kHouseAdsLandscape = "/ServerPlay/Android_PNG/Landscape/";
inline constexpr std::string_view kHouseAdsPortrait = "/ServerPlay/Android_PNG/Portrait/";

}  // namespace pool::protocol::ads
