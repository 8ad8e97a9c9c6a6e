#pragma once
// Ties service callbacks to the life of the component that made the call: a wrapped callback does
// nothing once the guard is gone (an answer can arrive after the user was switched).

#include <memory>
#include <utility>

namespace pool::game {

class AliveGuard {
  public:
    /// The callback, called only while this guard lives.
    template <typename F>
    auto wrap(F callback) const {
        return [alive = std::weak_ptr<const int>(token_), callback = std::move(callback)](auto&&... args) {
            if (alive.lock()) callback(std::forward<decltype(args)>(args)...);
        };
    }
    /// From now on no wrapped callback runs.
    void end() { token_.reset(); }

  private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace pool::game
