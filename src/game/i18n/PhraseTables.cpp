#include "PhraseTables.h"

namespace pool::game {

const i18n::Localization::Table& arabicPhrases() {
    static const i18n::Localization::Table table = {
        // "GameScene": the small menu, the prize of a practice match, the banners.
        {"Leave Game", "مغادرة اللعبة"},
        {"Resume", "متابعة"},
        {"Add Friend", "إضافة صديق"},
        {"Practice", "تدريب"},
        {"YOU WIN!", "لقد فزت!"},
        {"YOU LOSE", "لقد خسرت"},
        {"SOLIDS", "المصمتة"},
        {"STRIPES", "المخططة"},
    };
    return table;
}

}  // namespace pool::game
