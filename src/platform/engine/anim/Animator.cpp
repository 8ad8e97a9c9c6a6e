#include "Animator.h"

#include "AnimationSystem.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pool::engine {

namespace {
// Frame times add up in floats: a state of 0.5 s at 60 frames a second must end on frame 30.
constexpr double kTolerance = 1e-6;
// A loop far shorter than a frame fires its events this many times a frame at most.
constexpr double kMaximumCyclesAFrame = 1000;
}  // namespace

Animator::Animator(const Animator& other)
    : Component(other),
      states_(other.states_),
      defaultState_(other.defaultState_),
      unscaled_(other.unscaled_) {}

Animator::~Animator() {
    unregister();
}

AnimationClip& Animator::addState(std::string name, float length, bool loop) {
    if (current_ == name) {  // the playing clip is about to be replaced
        playing_ = false;
        clip_ = nullptr;
        bound_.clear();
        ++playCount_;
    }
    return states_.insert_or_assign(std::move(name), AnimationClip(length, loop)).first->second;
}

bool Animator::play(std::string_view name) {
    auto it = states_.find(name);
    if (it == states_.end()) {
        log::warn("animation: '{}' has no state '{}'", gameObject().name(), name);
        return false;
    }
    current_ = it->first;
    clip_ = &it->second;
    time_ = 0;
    eventsUpTo_ = -1;
    playStamp_ = clockStamp();
    ++playCount_;
    playing_ = true;
    bindTracks();
    return true;
}

// The unscaled time changes once a frame, at its start, even inside fixed steps: it tells
// whether play() came during this frame.
float Animator::clockStamp() const {
    return time().unscaledTime();
}

void Animator::bindTracks() {
    bound_.clear();
    for (const AnimationClip::Track& track : clip_->tracks()) {
        Transform* target = track.target.empty() ? &transform() : transform().find(track.target);
        if (!target) {
            log::warn("animation: state '{}' of '{}' animates '{}', which is not there", current_,
                      gameObject().name(), track.target);
            continue;
        }
        AnimationClip::Channel channel = track.bind(target->gameObject());
        if (!channel) {
            log::warn("animation: state '{}' of '{}': '{}' has no {} to animate", current_,
                      gameObject().name(), track.target, track.what);
            continue;
        }
        AnimationClip::Values start = track.fromCurrent ? channel.get() : AnimationClip::Values{};
        bound_.push_back({&track, std::move(channel), start});
    }
}

void Animator::apply(double time) {
    for (BoundTrack& b : bound_)
        b.channel.set(AnimationClip::sample(*b.track, static_cast<float>(time), b.start));
}

bool Animator::fireEvents(double from, double to) {
    const std::uint64_t run = playCount_;
    eventsUpTo_ = to;
    const auto& events = clip_->events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        double at = events[i].time;
        if (at <= from + kTolerance || at > to + kTolerance) continue;
        AnimationClip::Event call = events[i].call;  // the call may replace the clip it lives in
        call(gameObject());
        // The call may have played another state, or turned off or destroyed this animator.
        if (playCount_ != run || !isActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::advance(float deltaTime) {
    if (!playing_ || !clip_) return;
    // Played during this frame: this frame's time passed before the state began.
    if (clockStamp() != playStamp_) time_ += deltaTime;
    if (clip_->loops()) return advanceLoop();
    const double length = clip_->length();
    const bool ended = time_ + kTolerance >= length;
    if (ended) {
        time_ = length;
        playing_ = false;  // so that an end event may start the next state
    }
    apply(time_);
    fireEvents(eventsUpTo_, time_);
}

void Animator::advanceLoop() {
    const double length = clip_->length();
    const double cycles = std::floor((time_ + kTolerance) / length);
    time_ = std::max(0.0, time_ - cycles * length);
    apply(time_);
    for (double c = 0; c < std::min(cycles, kMaximumCyclesAFrame); ++c) {
        if (!fireEvents(eventsUpTo_, length)) return;
        eventsUpTo_ = -1;
    }
    fireEvents(eventsUpTo_, time_);
}

void Animator::awake() {
    system_ = engine().system<AnimationSystem>();
    if (!system_) {
        log::warn("animation: no AnimationSystem in the engine; '{}' will not animate", gameObject().name());
        return;
    }
    system_->add(*this);
}

void Animator::start() {
    if (!defaultState_.empty() && !playing_) play(defaultState_);
}

void Animator::onDestroy() {
    unregister();
}

void Animator::unregister() {
    if (system_) system_->remove(*this);
    system_ = nullptr;
}

}  // namespace pool::engine
