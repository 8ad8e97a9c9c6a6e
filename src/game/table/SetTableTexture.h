#pragma once
// Dresses the table for the chosen stake: the table's picture and its `downside` copy show the
// picture of the table number, once, when the scene starts. A picture not given yet is painted
// then, so that a scene paints only the table it shows.

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Sprite.h"

#include <functional>
#include <vector>

namespace pool::game {

class SetTableTexture : public engine::Component {
public:
    /// Table pictures by table number.
    std::vector<engine::Sprite> sprites;
    /// Paints the picture of a table whose entry in `sprites` is empty.
    std::function<engine::Sprite(int table)> paint;
    /// A second picture object that shows the same table picture.
    engine::GameObject* downside = nullptr;

    void start() override;
};

}  // namespace pool::game
