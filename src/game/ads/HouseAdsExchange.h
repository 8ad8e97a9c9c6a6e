#pragma once
// The house-ads server's exchange as the ad controller reads it: the query address, the answer's
// payload (store id and the attempts that show the house ad), the picture's address, and the
// store page's web address that the house ad's store button opens.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool::game {

/// What a house-ads answer carries.
struct HouseAdsPayload {
    std::string storeAppID;
    std::vector<std::string> frames;  // the attempts as received
    std::vector<int> adsShowed;       // the same as numbers
};

/// APIUrl + "os=android&calling_app=" + caller.
std::string houseAdsQuery(const std::string& apiUrl, const std::string& callerId);

/// Cuts the payload after the first "API_DATA_BEGIN|" (its length: the answer's minus 1, minus
/// 15, minus 13) and splits it; nothing for an answer without the marker, a payload that does
/// not fit, a store id that is no store id, or an attempt that is not a number.
std::optional<HouseAdsPayload> parseHouseAdsAnswer(std::string_view answer);

/// Orientation of the screen for the house-ad picture.
enum class ScreenOrientation { LandscapeLeft, Portrait, Other };

/// The picture's address: the landscape or portrait folder; nothing in another orientation.
std::optional<std::string> houseAdPictureUrl(const std::string& server, ScreenOrientation orientation,
                                             const std::string& storeAppID);

/// True for a store id: dot-separated names of letters, digits and "_", each starting with a letter.
bool isStoreAppID(std::string_view id);

/// The store page's web address of a phone-form store link ("market://details?id=ID");
/// nothing for any other text.
std::optional<std::string> storeWebAddress(std::string_view marketLink);

}  // namespace pool::game
