#pragma once
// Puts a fixed text, shaped for Arabic, into its own text element once when its scene starts.

#include "platform/engine/core/Component.h"

#include <string>

namespace pool::game {

class FixGUITextCS : public engine::Component {
  public:
    /// The source text, in reading order.
    std::string text;
    /// Keeps the Arabic diacritics.
    bool tashkeel = true;
    /// Writes the digits as Arabic-Indic digits.
    bool hinduNumbers = true;

    void start() override;
};

}  // namespace pool::game
