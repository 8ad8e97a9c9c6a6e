#pragma once
// The label of the invitation reward: "Invite Friend", and on a second line what it pays.

#include "platform/engine/core/Component.h"

namespace pool::game {

class InviteRewardTextScript : public engine::Component {
  public:
    void start() override;
};

}  // namespace pool::game
