#pragma once
// The rack: which slot of the five-row triangle each object ball takes, and where that slot lies.

#include "platform/engine/core/Random.h"
#include "platform/engine/core/Vector3.h"

#include <array>
#include <vector>

namespace pool::game {

/// One slot of the triangle: row 0 is the apex, column 0..row.
struct RackSlot {
    int row = 0;
    int column = 0;
    bool operator==(const RackSlot&) const = default;
};

/// The slots still free, in the fixed order that makes the back corners and the 8 spot come last.
std::vector<RackSlot> initialRackSlots();

/// The list index ball k takes among n free slots; `random(maxExclusive)` gives 0 <= i < max.
template <typename RandomRange>
int rackSlotIndex(int ball, int n, RandomRange&& random) {
    if (ball == 1) return n - 3;
    if (ball == 8) return n - 1;
    if (ball == 9) return n - 2;
    const int protectedTail = (ball >= 2 && ball <= 7) ? 4 : 1;
    const int limit = n - protectedTail;
    return limit <= 0 ? 0 : random(limit);
}

/// World position of a slot: rows grow along +x from the apex, 0.9 D apart; a row is centred on y0.
engine::Vector3 rackSlotPosition(RackSlot slot, engine::Vector3 apex, float diameter);

/// The slots of balls 1..15 (entry k-1 for ball k), drawn with `random`.
std::array<RackSlot, 15> chooseRackSlots(engine::Random& random);

}  // namespace pool::game
