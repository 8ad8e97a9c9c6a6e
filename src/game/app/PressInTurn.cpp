#include "game/app/PressInTurn.h"

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/RectTransform.h"

namespace pool::game {

namespace {

constexpr int kFramesBetween = 10;  // lets what a press opens appear and settle

class Presser : public engine::Component {
  public:
    explicit Presser(std::vector<std::string> names) : names_(std::move(names)) {}

    void update() override {
        if (next_ >= names_.size() || --wait_ > 0) return;
        engine::GameObject* target = find(names_[next_]);
        if (!target || !target->activeInHierarchy()) return;
        press(*target);
        log::info("press: {}", names_[next_]);
        ++next_;
        wait_ = kFramesBetween;
    }

  private:
    engine::GameObject* find(const std::string& name) const {
        auto slash = name.find('/');
        engine::GameObject* root = engine().scenes().find(name.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* child = root->transform().find(name.substr(slash + 1));
        return child ? &child->gameObject() : nullptr;
    }

    void press(const engine::GameObject& target) {
        auto* input = engine().system<engine::InputSystem>();
        if (!input) return;
        engine::Rect r = engine::ui::screenRectOf(target, engine::screenOf(engine()));
        engine::Vector3 pixel{r.x + r.width / 2, r.y + r.height / 2};
        input->queue(engine::InputEvent::pointerDown(pixel));
        input->queue(engine::InputEvent::pointerUp(pixel));
    }

    std::vector<std::string> names_;
    std::size_t next_ = 0;
    int wait_ = kFramesBetween;
};

}  // namespace

void pressInTurn(engine::Engine& engine, std::vector<std::string> names) {
    auto& object = engine.scenes().persistentScene().createObject("PressInTurn");
    object.addComponent<Presser>(std::move(names));
}

}  // namespace pool::game
