/*
 * Writes the reward label once, when the component starts, so a later change of the amount does
 * not show; without a Text nothing happens.
 */
#include "game/social/InviteRewardTextScript.h"

#include "game/state/StaticStrings.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Text.h"

#include <string>

namespace pool::game {

void InviteRewardTextScript::start() {
    if (auto* text = getComponent<engine::ui::Text>())
        text->text = "Invite Friend\nand get " + std::to_string(StaticStrings::rewardCoinsForFriendInvite) + " coins";
}

}  // namespace pool::game
