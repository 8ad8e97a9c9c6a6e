/*
 * Presses a list of named screen elements in order, from a component that tries one element at a
 * time and moves on after pressing it. An element that is absent or inactive holds up the ones
 * after it.
 */
#include "game/app/PressInTurn.h"

#include "game/app/ScreenPress.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

namespace {

constexpr int kFramesBetween = 10;  // lets what a press opens appear and settle

class Presser : public engine::Component {
  public:
    explicit Presser(std::vector<std::string> names) : names_(std::move(names)) {}

    void update() override {
        // Counts down to the tenth update, then stays at or below zero, so a target not yet shown
        // is looked for again every frame.
        if (next_ >= names_.size() || --wait_ > 0) return;
        engine::GameObject* target = find(names_[next_]);
        if (!target || !target->activeInHierarchy()) return;
        pressOnScreen(engine(), *target);
        log::info("press: {}", names_[next_]);
        ++next_;
        wait_ = kFramesBetween;
    }

  private:
    engine::GameObject* find(const std::string& name) const {
        // Splits at the first slash: "Menu/Panel/Button" looks up "Menu" in the scenes, then
        // "Panel/Button" below it.
        auto slash = name.find('/');
        engine::GameObject* root = engine().scenes().find(name.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* child = root->transform().find(name.substr(slash + 1));
        return child ? &child->gameObject() : nullptr;
    }

    std::vector<std::string> names_;
    std::size_t next_ = 0;
    int wait_ = kFramesBetween;
};

}  // namespace

void pressInTurn(engine::Engine& engine, std::vector<std::string> names) {
    // In the persistent scene, so the sequence can go on when a press loads another scene.
    auto& object = engine.scenes().persistentScene().createObject("PressInTurn");
    object.addComponent<Presser>(std::move(names));
}

}  // namespace pool::game
