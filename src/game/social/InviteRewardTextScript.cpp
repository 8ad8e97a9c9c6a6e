/*
 * Writes the invitation reward's label into the text component on its own object once, at start,
 * in Arabic or English, and does nothing without such a component.
 */
#include "game/social/InviteRewardTextScript.h"

#include "game/i18n/Language.h"
#include "game/i18n/TextFixer.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Text.h"

#include <string>

namespace pool::game {

void InviteRewardTextScript::start() {
    auto* text = getComponent<engine::ui::Text>();
    if (!text) return;
    const std::string coins = std::to_string(StaticStrings::rewardCoinsForFriendInvite);
    // Arabic goes through TextFixer, which sets the component's text itself.
    if (isArabic(engine())) TextFixer::setArabicText(*text, "ادع صديقا واحصل على " + coins + " عملة");
    else text->text = "Invite Friend\nand get " + coins + " coins";
}

}  // namespace pool::game
