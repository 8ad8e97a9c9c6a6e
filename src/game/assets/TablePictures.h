#pragma once
// The table pictures, one per table of the table selection: the same layout (wooden rails with
// diamond sights, cushions, six pockets, the playing cloth with its head string and spots), each
// table with its own cloth and wood. The layout says where everything lies in the picture, in
// pixels from the top-left corner, so the scene can put cushions and pockets where they show.

#include "platform/engine/core/Color.h"
#include "platform/engine/core/Image.h"

#include <array>
#include <string>

namespace pool::game::assets {

struct TablePoint {
    float x = 0, y = 0;
};

struct TableLayout {
    int width = 1920;
    int height = 1080;
    /// The playing area, inside the cushion noses; twice as long as it is wide.
    float playLeft = 176, playTop = 148, playRight = 1744, playBottom = 932;
    float cushionWidth = 34;
    /// Wood from the back of the cushions to the outer edge.
    float railWidth = 84;
    /// Top-left, top-middle, top-right, bottom-left, bottom-middle, bottom-right.
    std::array<TablePoint, 6> pockets{};
    float cornerPocketRadius = 40;
    float middlePocketRadius = 36;
    /// Where the apex ball of the rack stands, and the line behind which the cue ball breaks.
    TablePoint footSpot{};
    float headStringX = 0;
};

/// The look of one table.
struct TableStyle {
    std::string name;
    engine::Color cloth;
    engine::Color wood;
    engine::Color woodDark;
};

/// How many table pictures there are (tables 0 .. tableCount() - 1).
int tableCount();
const TableStyle& tableStyle(int table);
/// The layout all the table pictures share.
TableLayout tableLayout();
/// The picture of table `table` (clamped into range), 1920x1080, transparent outside the rails.
engine::Image tablePicture(int table);

}  // namespace pool::game::assets
