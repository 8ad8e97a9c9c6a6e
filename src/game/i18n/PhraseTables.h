#pragma once
// The phrase tables of every scene: each text as a scene builder writes it (English) with its
// Arabic translation, in reading order. The texts the game builds itself at run time come from
// the `_Arabic` constants of StaticStrings instead.

#include "platform/i18n/Localization.h"

namespace pool::game {

/// English scene texts to Arabic.
const i18n::Localization::Table& arabicPhrases();

}  // namespace pool::game
