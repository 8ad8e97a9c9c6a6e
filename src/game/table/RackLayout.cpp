/*
 * Draws a rack by walking the balls in order and removing each slot taken from a shrinking list.
 */
#include "game/table/RackLayout.h"

namespace pool::game {

std::vector<RackSlot> initialRackSlots() {
    static constexpr int rows[15] = {0, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 2};
    static constexpr int columns[15] = {0, 0, 1, 0, 2, 0, 1, 2, 3, 1, 2, 3, 0, 4, 1};
    std::vector<RackSlot> slots;
    for (int i = 0; i < 15; ++i) slots.push_back({rows[i], columns[i]});
    return slots;
}

engine::Vector3 rackSlotPosition(RackSlot slot, engine::Vector3 apex, float diameter) {
    // Neighbours in adjacent rows end up about 1.03 diameters apart, so the balls do not overlap.
    return {apex.x + slot.row * 0.9f * diameter, apex.y + slot.row * diameter / 2 - slot.column * diameter,
            apex.z};
}

std::array<RackSlot, 15> chooseRackSlots(engine::Random& random) {
    std::vector<RackSlot> slots = initialRackSlots();
    std::array<RackSlot, 15> chosen;
    for (int ball = 1; ball <= 15; ++ball) {
        const int n = static_cast<int>(slots.size());
        // The fixed indices rely on ascending balls and an order-keeping erase: ball 1 takes index
        // 12 of 15 (row 4, column 0), ball 8 the last of 8 (row 2, column 1).
        const int i = rackSlotIndex(ball, n, [&](int limit) { return random.range(0, limit); });
        chosen[ball - 1] = slots[i];
        slots.erase(slots.begin() + i);
    }
    return chosen;
}

}  // namespace pool::game
