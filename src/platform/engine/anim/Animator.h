#pragma once
// Plays named animation states on its object and the object's children. States are described
// by scene builders (see AnimationClip) and played by name from game code:
//
//     auto& animator = bubble.addComponent<Animator>();
//     animator.addState("ShowBubble", 0.3f).scale("", Vector3(0, 0, 1), Vector3::one());
//     ...
//     animator.play("ShowBubble");
//
// The AnimationSystem advances every animator once a frame, after lateUpdate, by the frame's
// scaled time (or the unscaled one, for menus that run while the game is paused). A state's clock
// starts at the game time of the play() call, so a state of length L ends, and its end event
// fires, in the first frame at least L seconds of game time later, on the virtual clock as on the
// real one.

#include "AnimationClip.h"
#include "platform/engine/core/Component.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pool::engine {

class AnimationSystem;

class Animator : public Component {
public:
    Animator() = default;
    /// A copy has the same states and plays nothing until told (or its default state).
    Animator(const Animator& other);
    ~Animator() override;

    /// Describes a state (replacing one of the same name); chain its tracks and events.
    AnimationClip& addState(std::string name, float length, bool loop = false);
    bool hasState(std::string_view name) const { return states_.find(name) != states_.end(); }
    /// A state played when the animator starts.
    void setDefaultState(std::string name) { defaultState_ = std::move(name); }
    /// Runs on unscaled time: unaffected by the time scale.
    void setUnscaledTime(bool unscaled) { unscaled_ = unscaled; }
    bool unscaledTime() const { return unscaled_; }

    /// Starts the state from its beginning (also when it is the one playing); false, with a log
    /// line, for a state never described.
    bool play(std::string_view name);
    /// Stops where it is; the values stay as they are.
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    bool isPlaying(std::string_view name) const { return playing_ && current_ == name; }
    /// The state playing or played last; empty before the first play.
    const std::string& currentState() const { return current_; }
    /// Seconds into the current state (within the cycle, for a loop).
    float stateTime() const { return static_cast<float>(time_); }

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// One frame of animation; called by the AnimationSystem.
    void advance(float deltaTime);

private:
    struct BoundTrack {
        const AnimationClip::Track* track;
        AnimationClip::Channel channel;
        AnimationClip::Values start;
    };

    void bindTracks();
    void apply(double time);
    /// Fires the events in (from, to]; false when one of them started or changed a state.
    bool fireEvents(double from, double to);
    void advanceLoop();
    void unregister();
    float clockStamp() const;

    std::map<std::string, AnimationClip, std::less<>> states_;
    std::string defaultState_;
    std::string current_;
    const AnimationClip* clip_ = nullptr;
    std::vector<BoundTrack> bound_;
    double time_ = 0;
    double eventsUpTo_ = -1;  // events up to this state time have fired; -1 lets those at 0 fire
    float playStamp_ = -1;    // the game time at play()
    std::uint64_t playCount_ = 0;
    bool playing_ = false;
    bool unscaled_ = false;
    AnimationSystem* system_ = nullptr;
};

}  // namespace pool::engine
