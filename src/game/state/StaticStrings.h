#pragma once
// The class-level constants of the game: the deployment's service ids and store links (settings,
// read at first use), coin amounts, ad switches, the match texts in English with their Arabic
// companions, the offline player names, the 15 basic chat phrases and the 8 chat-phrase packs.
// The texts are UTF-8.

#include "game/state/DeploymentSettings.h"
#include "protocol/backend/EconomyProtocol.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace pool::game {

namespace chat_packs {
// The phrases of each chat pack, English and Arabic.
inline constexpr std::array<std::string_view, 4> pack0 = {"Let's play again", "I was so lucky", "Best of 3?",
                                                          "Epic game!"};
inline constexpr std::array<std::string_view, 6> pack1 = {
    "Never give up",        "You can do it",    "I know you have it in you!",
    "You play like a pro!", "You can win now!", "You're great!"};
inline constexpr std::array<std::string_view, 6> pack2 = {":)", ":(", ":o", ";D", ":P", ":|"};
inline constexpr std::array<std::string_view, 6> pack3 = {
    "Keep it going", "Go opponents!", "Fabulastic", "You're awesome", "Best shot ever", "That was amazing"};
inline constexpr std::array<std::string_view, 6> pack4 = {"I'll be back in a second", "Give me 2 mins, brb",
                                                          "I need 5 min break",       "That was fun!",
                                                          "Just need 5 min break",    "15 min break?"};
inline constexpr std::array<std::string_view, 6> pack5 = {"OMG", "LOL", "ROFL", "O'RLY?!", "CYA", "YOLO"};
inline constexpr std::array<std::string_view, 6> pack6 = {"Hahaha!!!", "Ho ho ho!!!", "Mwhahahaa",
                                                          "Jejeje",    "Booooo!",     "Muuuuuuuhhh!"};
inline constexpr std::array<std::string_view, 6> pack7 = {"Yes",   "No",         "I don't know",
                                                          "Maybe", "Definitely", "Of course"};
inline constexpr std::array<std::string_view, 4> pack0_Arabic = {"هيا نلعب مرة أخرى", "كنت محظوظا جدا",
                                                                 "تلعب مرة ثانية?", "لعبة بطولية"};
inline constexpr std::array<std::string_view, 6> pack1_Arabic = {
    "لا تستسلم أبدا",        "يمكنك القيام بذالك", "اعترف انك بطل محترف",
    "محترف انت وفي الطليعة", "يمكنك الفوز الآن",   "انت رائع"};
inline constexpr std::array<std::string_view, 6> pack2_Arabic = {":)", ":(", ":o", ";D", ":P", ":|"};
inline constexpr std::array<std::string_view, 6> pack3_Arabic = {
    "أتركها تستمر", "اذهب للخصم", "هيا يا بطل", "إنك رائع", "أفضل لقطة على الإطلاق", "مذهل مرة"};
inline constexpr std::array<std::string_view, 6> pack4_Arabic = {"سوف أعود الان",
                                                                 "أعطني 2 دقيقة",
                                                                 "أحتاج 5 دقائق استراحة",
                                                                 "كان هذا ممتعا",
                                                                 "فقط بحاجة الى 5 دقائق استراحة",
                                                                 "استراحة 15 دقيقة؟"};
inline constexpr std::array<std::string_view, 6> pack5_Arabic = {"OMG",     "LOL", "ROFL",
                                                                 "O'RLY?!", "CYA", "YOLO"};
inline constexpr std::array<std::string_view, 6> pack6_Arabic = {
    "ههههههههه!!!", "هه هه هه!!!", "موووواه", "قهقهقهقه", "بوووووووووه!!", "ده ده ده ده!!"};
inline constexpr std::array<std::string_view, 6> pack7_Arabic = {"نعم",  "لا",   "لا اعلم.",
                                                                 "ممكن", "أكيد", "بالطبع"};
}  // namespace chat_packs

/// The game's constants. Not an object: every member is class-level.
class StaticStrings {
  public:
    StaticStrings() = delete;

    // Service identifiers and store links: settings of the deployment, read from the deployment
    // file at first use (DEPLOYMENT.md).
    static const std::string& PlayFabTitleID();             // back-end title id
    static const std::string& PhotonAppID();                // room service application id
    static const std::string& PhotonChatID();               // chat service application id
    static const std::string& adMobAndroidID();             // interstitial ad unit on Android
    static const std::string& adMobiOSID();                 // interstitial ad unit on iOS
    static const std::string& adMobAppID();                 // the ad network's application id
    static const std::string& adMobRewardedVideoID();       // rewarded-video ad unit
    static const std::string& facebookShareLinkAndroid();   // store page attached to a share, Android
    static const std::string& facebookShareLinkAppStore();  // the same for iOS

    /// All the deployment settings in force, read at first use.
    static const DeploymentSettings& deployment();
    /// Replaces the deployment settings with those of `file` (tools and tests); what it refused
    /// is in the result and in the log.
    static DeploymentLoad loadDeployment(const std::filesystem::path& file);

    // Coin amounts.
    // Paid by the back-end, which keeps these amounts; the game only shows them.
    static constexpr std::int32_t initCoinsCount = protocol::economy::amount::kStartingGrant;
    static constexpr std::int32_t rewardForVideoAd = protocol::economy::amount::kVideo;
    static constexpr std::int32_t rewardCoinsForFriendInvite = protocol::economy::amount::kInvite;
    static constexpr std::int32_t rewardCoinsForShareViaFacebook = protocol::economy::amount::kShare;

    // Where an interstitial ad is shown.
    static constexpr bool showAdOnSelectTableScene = true;  // the table selection opens
    static constexpr bool showAdOnGameOverScene = false;    // the end screen
    static constexpr bool showAdOnStoreScene = false;       // the shop opens
    static constexpr bool showAdOnFriendsScene = false;     // the friends screen opens
    static constexpr bool showAdWhenLeaveGame = false;      // leaving a match or its end for the menu

    /// Seconds the waiting message counts down when the opponent pauses or stops answering.
    static constexpr float photonDisconnectTimeout = 45.0f;

    // Sharing and inviting (English only).
    static constexpr std::string_view facebookShareLinkTitle =
        "I'm playing Pool!. Available on Android and iOS.";
    static constexpr std::string_view facebookInviteMessage = "Come play this great game!";

    // Match texts, each with its Arabic companion.
    static constexpr std::string_view faultCueBallDidntStrike = "Cue ball didn't strike another ball";
    static constexpr std::string_view faultCueBallDidntStrike_Arabic = "الكره الجديلة لم تضرب كره أخرى";
    static constexpr std::string_view failedToHitStriped = "You failed to hit striped ball";
    static constexpr std::string_view failedToHitStriped_Arabic = "لقد فشلت في ضرب الكرة الملونة";
    static constexpr std::string_view failedToHitSolid = "You failed to hit solid ball";
    static constexpr std::string_view failedToHitSolid_Arabic = "لقد فشلت في ضرب الكرة";
    static constexpr std::string_view failedToHit8Ball = "You failed to hit 8 ball";
    static constexpr std::string_view failedToHit8Ball_Arabic = "فشلت في ضرب 8 الكره";
    static constexpr std::string_view potedCueBall = "You poted cue ball";
    static constexpr std::string_view potedCueBall_Arabic = "كنت بوتيد الكره جديلة";
    static constexpr std::string_view invalidStrike = "Invalid Strike";
    static constexpr std::string_view invalidStrike_Arabic = "إضراب غير صالح";
    static constexpr std::string_view invalidShotNoBandContact = "No balls hit the ray after first contact";
    static constexpr std::string_view invalidShotNoBandContact_Arabic = "لا كرات ضرب الشعاع بعد أول اتصال";
    static constexpr std::string_view runOutOfTime = "ran out of time";
    static constexpr std::string_view runOutOfTime_Arabic = "نفد من الوقت";
    static constexpr std::string_view waitingForOpponent = "Waiting for your opponent";
    // A dropped room link: the seat is held while the game reconnects.
    static constexpr std::string_view reconnecting = "Reconnecting…";
    static constexpr std::string_view isReconnecting = "is reconnecting…";
    static constexpr std::string_view matchLostByTheService =
        "The room service restarted and kept no match: your stake is back";
    static constexpr std::string_view seatNotBackInTime = "The connection did not come back in time: the match is lost";
    static constexpr std::string_view waitingForOpponent_Arabic = "انتظار خصمك";
    static constexpr std::string_view youAreBreaking = "You are breaking, good luck";
    static constexpr std::string_view youAreBreaking_Arabic = "أنت تبدأ بالكسر، حظا سعيدا";
    static constexpr std::string_view opponentIsBreaking = "is breaking";
    static constexpr std::string_view opponentIsBreaking_Arabic = "تحطيم";
    static constexpr std::string_view IWantPlayAgain = "I want to play again!";
    static constexpr std::string_view IWantPlayAgain_Arabic = "أريد ان العب مره أخرى";
    static constexpr std::string_view cantPlayRightNow = "Can't play right now";
    static constexpr std::string_view cantPlayRightNow_Arabic = "لا أستطيع اللعب الآن";
    static constexpr std::string_view callPocket = "Call Pocket";
    static constexpr std::string_view callPocket_Arabic = "حدد حفره";
    static constexpr std::string_view opponentCalledPocket = "called pocket";
    static constexpr std::string_view opponentCalledPocket_Arabic = "ثقب المحددة";
    static constexpr std::string_view offlineModePlayer1Name = "Player 1";
    static constexpr std::string_view offlineModePlayer1Name_Arabic = "اللاعب 1";
    static constexpr std::string_view offlineModePlayer2Name = "Player 2";
    static constexpr std::string_view offlineModePlayer2Name_Arabic = "اللاعب 2";

    // The 15 basic chat phrases, index for index the same phrase in both languages.
    static constexpr std::array<std::string_view, 15> chatMessages = {
        "Good Luck", "Nice shot",       "Well played", "You're good!",   "Thanks",
        "Oops",      "Unlucky",         "Nice try",    "Hehe",           "Close!",
        "Good Game", "Sorry gotta run", "Nice Cue",    "One more game?", "Hello!",
    };
    static constexpr std::array<std::string_view, 15> chatMessages_Arabic = {
        "حظ سعيد",   "لطيفه الهدف",      "لعبت بشكل جيد", "كنت جيده!", "شكرا",      "Oops",
        "سيئ الحظ",  "محاولة رائعة",     "هاها",          "قريب!",     "لعبه جيده", "معذرة",
        "لطيفه عصا", "لعبه واحده أخرى?", "مرحبا!",
    };

    // The 8 chat-phrase packs: names, prices in coins and phrases (4 in pack 0, 6 in the others).
    static constexpr std::array<std::string_view, 8> chatNames = {
        "Rematch", "Motivate", "Emoticons", "Cheers", "Break", "Gags", "Laughing", "Talking"};
    static constexpr std::array<std::string_view, 8> chatNames_Arabic = {
        "إعادة المباراة", "حماس", "الرموز", "تشجيع", "استراحة", "مزاح", "ضحك", "كلام"};
    static constexpr std::array<std::int32_t, 8> chatPrices = protocol::economy::kChatPackPrices;
    static constexpr std::array<std::span<const std::string_view>, 8> chatMessagesExtended = {
        chat_packs::pack0, chat_packs::pack1, chat_packs::pack2, chat_packs::pack3,
        chat_packs::pack4, chat_packs::pack5, chat_packs::pack6, chat_packs::pack7};
    static constexpr std::array<std::span<const std::string_view>, 8> chatMessagesExtended_Arabic = {
        chat_packs::pack0_Arabic, chat_packs::pack1_Arabic, chat_packs::pack2_Arabic,
        chat_packs::pack3_Arabic, chat_packs::pack4_Arabic, chat_packs::pack5_Arabic,
        chat_packs::pack6_Arabic, chat_packs::pack7_Arabic};
};

}  // namespace pool::game
