#pragma once
// Callbacks bound to a UI event (a button's click, a text field's change). A listener may add or
// remove listeners while it runs: the call goes to the listeners of the moment it started.

#include <functional>
#include <vector>

namespace pool::engine::ui {

template <typename... Args>
class Listeners {
  public:
    void addListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t count() const { return listeners_.size(); }
    void invoke(Args... args) const {
        auto now = listeners_;
        for (auto& listener : now) listener(args...);
    }

  private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace pool::engine::ui
