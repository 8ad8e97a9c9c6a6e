/*
 * Holds the fixed table of cue offers and hands out a read-only view of it.
 */
#include "game/shop/CueCatalogue.h"

namespace pool::game {

namespace {

// Rows read index, power, aim, time, price: cue 3 has power 2, aim 1, time 3 and costs 500 coins.
constexpr CueOffer kCues[] = {
    {0, 0, 0, 0, 25},       {1, 1, 1, 0, 25},       {2, 1, 1, 1, 250},      {3, 2, 1, 3, 500},
    {4, 2, 2, 1, 1000},     {5, 2, 3, 2, 2500},     {6, 3, 2, 3, 5000},     {7, 3, 3, 3, 10000},
    {8, 4, 3, 3, 25000},    {9, 4, 4, 4, 50000},    {10, 5, 4, 4, 100000},  {11, 5, 5, 5, 250000},
};

}  // namespace

std::span<const CueOffer> cueCatalogue() { return kCues; }

}  // namespace pool::game
