#pragma once
// Simple generated portraits for the match-making reel and for players without a picture: a head
// and shoulders on a coloured ground, each index with its own skin, hair, face and clothes.

#include "platform/engine/core/Image.h"

namespace pool::game::assets {

inline constexpr int kAvatarPictureSize = 128;

/// How many distinct portraits there are (avatars 0 .. avatarCount() - 1).
int avatarCount();
/// The portrait of `index` (taken modulo avatarCount()), kAvatarPictureSize square.
engine::Image avatarPicture(int index);
/// The grey silhouette shown for a player without a picture.
engine::Image noAvatarPicture();

}  // namespace pool::game::assets
