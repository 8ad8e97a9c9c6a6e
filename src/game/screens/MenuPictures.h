#pragma once
// The pictures of the menu, drawn by code: the coin, a small table for each card of the table
// selection, and the pencil of the name change.

#include "platform/engine/core/Image.h"

namespace pool::game::screens {

/// A gold coin with a rim and a star, `size` pixels across.
engine::Image coinPicture(int size);
/// A small top view of table `table` (its cloth and wood): rails, pockets, spots.
engine::Image tableThumbnail(int table, int width, int height);
/// A pencil on a round plate.
engine::Image pencilPicture(int size);

}  // namespace pool::game::screens
