/*
 * Keeps pointers to the registered animators and moves each active one forward once a frame, by
 * scaled or unscaled time as it asks. An event fired during that walk may add or remove animators,
 * so remove() then only blanks the slot, and animate() sweeps out the blanks once the walk is
 * over.
 */
#include "AnimationSystem.h"

#include "Animator.h"
#include "platform/engine/core/Engine.h"

#include <algorithm>

namespace pool::engine {

void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (animating_) {
        *it = nullptr;  // the loop in animate() is walking the list
    } else {
        animators_.erase(it);
    }
}

std::size_t AnimationSystem::count() const {
    return static_cast<std::size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](auto* a) { return a; }));
}

void AnimationSystem::animate(Engine& engine, float deltaTime) {
    animating_ = true;
    const float unscaled = engine.time().unscaledDeltaTime();
    // Animators made by an event during this loop wait for the next frame.
    const std::size_t n = animators_.size();
    // By index, not iterator: an add() from an event may reallocate the vector in mid-loop.
    for (std::size_t i = 0; i < n; ++i) {
        Animator* animator = animators_[i];
        if (!animator || !animator->isActiveAndEnabled()) continue;
        animator->advance(animator->unscaledTime() ? unscaled : deltaTime);
    }
    animating_ = false;
    std::erase(animators_, nullptr);
}

}  // namespace pool::engine
