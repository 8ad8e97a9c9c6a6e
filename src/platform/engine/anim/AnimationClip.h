#pragma once
// One named state of an Animator: a length, a loop flag, tracks and events. Scene builders
// describe it with the builder methods below:
//
//     animator.addState("ShowBubble", 0.3f)
//         .scale("", Vector3(0, 0, 1), Vector3::one(), {.ease = Ease::OutBack})
//         .fade("Text", colorOf<Text>(), 0, 1, {.start = 0.1f})
//         .onEnd<GameController>(&GameController::bubbleShown);
//
// Targets are paths from the animator's object ("" is the object itself, "Frame/Text" a
// grandchild). A track holds its first value before it starts and its last after it ends.
// The "...To" forms start from wherever the value stands when the state starts playing.

#include "AnimationBinding.h"
#include "Easing.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace pool::engine {

/// When a from-to tween runs inside its state, and how.
struct Timing {
    float start = 0;
    float duration = -1;  // negative: until the end of the state
    Ease ease = Ease::Linear;
};

/// A keyframe; `ease` shapes the way from the previous key to this one.
template <typename T>
struct Keyframe {
    float time;
    T value;
    Ease ease = Ease::Linear;
};

class AnimationClip {
public:
    using Values = std::array<float, 4>;
    /// Access to one animated value, as four floats.
    struct Channel {
        std::function<Values()> get;
        std::function<void(const Values&)> set;
        explicit operator bool() const { return get && set; }
    };
    using ChannelBinder = std::function<Channel(GameObject&)>;
    /// A key as a track holds it: the value as four floats.
    struct TrackKey {
        float time;
        Values value;
        Ease ease;
    };
    struct Track {
        std::string target;
        std::string what;  // "position", "alpha", ... for log lines
        ChannelBinder bind;
        std::vector<TrackKey> keys;
        bool fromCurrent = false;  // the first key takes the value found when the state starts
    };
    using Event = std::function<void(GameObject&)>;
    struct TimedEvent {
        float time;
        Event call;
    };

    AnimationClip(float length, bool loop);

    float length() const { return length_; }
    bool loops() const { return loop_; }

    // Transform of the target: local position, local scale, rotation about z in degrees.
    AnimationClip& move(std::string target, Vector3 from, Vector3 to, Timing timing = {});
    AnimationClip& moveTo(std::string target, Vector3 to, Timing timing = {});
    AnimationClip& moveKeys(std::string target, const std::vector<Keyframe<Vector3>>& keys);
    AnimationClip& scale(std::string target, Vector3 from, Vector3 to, Timing timing = {});
    AnimationClip& scaleTo(std::string target, Vector3 to, Timing timing = {});
    AnimationClip& scaleKeys(std::string target, const std::vector<Keyframe<Vector3>>& keys);
    AnimationClip& rotate(std::string target, float fromDegrees, float toDegrees, Timing timing = {});

    // Colour and alpha of a component of the target, reached through the binder.
    AnimationClip& color(std::string target, ColorBinder binder, Color from, Color to, Timing timing = {});
    AnimationClip& colorTo(std::string target, ColorBinder binder, Color to, Timing timing = {});
    AnimationClip& fade(std::string target, ColorBinder binder, float from, float to, Timing timing = {});
    AnimationClip& fadeTo(std::string target, ColorBinder binder, float to, Timing timing = {});
    AnimationClip& fadeKeys(std::string target, ColorBinder binder, const std::vector<Keyframe<float>>& keys);

    /// Any vector of a component of the target (a UI element's anchored position, say).
    AnimationClip& vector(std::string target, Vector3Binder binder, Vector3 from, Vector3 to,
                          Timing timing = {});

    /// Calls `call` with the animator's object when the state passes `time` (every cycle when it
    /// loops). A time past the length fires at the end.
    AnimationClip& event(float time, Event call);
    /// Calls method on the animator object's T when the state passes `time`.
    template <typename T>
    AnimationClip& event(float time, void (T::*method)()) {
        return event(time, componentCall(method));
    }
    /// The same, at the end of the state.
    AnimationClip& onEnd(Event call) { return event(length_, std::move(call)); }
    template <typename T>
    AnimationClip& onEnd(void (T::*method)()) {
        return event(length_, componentCall(method));
    }

    const std::vector<Track>& tracks() const { return tracks_; }
    /// In time order; equal times keep the order they were added in.
    const std::vector<TimedEvent>& events() const { return events_; }

    /// The track's value at `time`; `start` replaces the first key of a fromCurrent track.
    static Values sample(const Track& track, float time, const Values& start);

private:
    template <typename T>
    static Event componentCall(void (T::*method)()) {
        return [method](GameObject& object) {
            if (T* component = object.getComponent<T>()) {
                (component->*method)();
            } else {
                reportMissingReceiver(object);
            }
        };
    }
    static void reportMissingReceiver(const GameObject& object);

    std::vector<TrackKey> tween(Values from, Values to, Timing timing) const;
    AnimationClip& add(Track track);

    float length_;
    bool loop_;
    std::vector<Track> tracks_;
    std::vector<TimedEvent> events_;
};

}  // namespace pool::engine
