/*
 * Builds the tracks and events of one animation state and works out a track's value at a given
 * time. Positions, scales, angles, colours and alphas are all packed into four floats, so a single
 * interpolation routine serves them all. The builder methods pair a channel binder with sorted
 * keys and pass both through add(), which lets in no track without keys. Binders run later,
 * against a concrete object, and yield the get and set functions for that object. sample() then
 * depends on the key order and on the keys being there.
 */
#include "AnimationClip.h"

#include "platform/engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pool::engine {

namespace {

using Values = AnimationClip::Values;
using Channel = AnimationClip::Channel;

// The fourth float is unused for vectors; zero at both ends keeps it zero through interpolation.
Values fromVector(Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
Vector3 toVector(const Values& v) {
    return {v[0], v[1], v[2]};
}
Values fromColor(Color c) {
    return {c.r, c.g, c.b, c.a};
}
Color toColor(const Values& v) {
    return {v[0], v[1], v[2], v[3]};
}

// The channel keeps a bare pointer to the transform, so it must not be used after the object is
// gone.
Channel localPositionOf(GameObject& object) {
    Transform* t = &object.transform();
    return {[t] { return fromVector(t->localPosition()); },
            [t](const Values& v) { t->setLocalPosition(toVector(v)); }};
}

Channel localScaleOf(GameObject& object) {
    Transform* t = &object.transform();
    return {[t] { return fromVector(t->localScale()); },
            [t](const Values& v) { t->setLocalScale(toVector(v)); }};
}

// The angle travels in slot 0, which is where fromFloat() puts it.
Channel rotationZOf(GameObject& object) {
    Transform* t = &object.transform();
    return {[t] {
                return Values{t->localEulerAngles().z, 0, 0, 0};
            },
            [t](const Values& v) {
                // Read again at each write, so that x and y keep the values they have now and only
                // z is replaced.
                Vector3 euler = t->localEulerAngles();
                t->setLocalEulerAngles({euler.x, euler.y, v[0]});
            }};
}

AnimationClip::ChannelBinder colorChannel(ColorBinder binder) {
    return [binder = std::move(binder)](GameObject& object) -> Channel {
        // Calling an empty std::function throws, so a missing binder is turned into an empty
        // access, and that into an empty Channel that tests false.
        ColorAccess access = binder ? binder(object) : ColorAccess{};
        if (!access) return {};
        return {[get = access.get] { return fromColor(get()); },
                [set = access.set](const Values& v) { set(toColor(v)); }};
    };
}

// Alpha alone: the other channels keep whatever they are (a tint set by the game, say).
AnimationClip::ChannelBinder alphaChannel(ColorBinder binder) {
    return [binder = std::move(binder)](GameObject& object) -> Channel {
        ColorAccess access = binder ? binder(object) : ColorAccess{};
        if (!access) return {};
        return {[get = access.get] {
                    // Alpha sits in slot 0 here, not in slot 3 as in a full colour.
                    return Values{get().a, 0, 0, 0};
                },
                [access](const Values& v) { access.set(access.get().withAlpha(v[0])); }};
    };
}

AnimationClip::ChannelBinder vectorChannel(Vector3Binder binder) {
    return [binder = std::move(binder)](GameObject& object) -> Channel {
        Vector3Access access = binder ? binder(object) : Vector3Access{};
        if (!access) return {};
        return {[get = access.get] { return fromVector(get()); },
                [set = access.set](const Values& v) { set(toVector(v)); }};
    };
}

template <typename T, typename Convert>
std::vector<AnimationClip::TrackKey> keyframes(const std::vector<Keyframe<T>>& keys, Convert convert) {
    std::vector<AnimationClip::TrackKey> frames;
    for (const Keyframe<T>& key : keys) frames.push_back({key.time, convert(key.value), key.ease});
    // sample() walks the keys in time order. The stable sort keeps keys of equal time as the
    // caller listed them, so two keys at 0.5 make a jump from the first one's value to the
    // second's.
    std::stable_sort(frames.begin(), frames.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return frames;
}

AnimationClip::Track track(std::string target, std::string what, AnimationClip::ChannelBinder bind,
                           std::vector<AnimationClip::TrackKey> keys, bool fromCurrent = false) {
    return {std::move(target), std::move(what), std::move(bind), std::move(keys), fromCurrent};
}

Values fromFloat(float f) {
    return {f, 0, 0, 0};
}

}  // namespace

// A state without length never loops, whatever the caller asked for, because its cycle would take
// no time.
AnimationClip::AnimationClip(float length, bool loop)
    : length_(std::max(length, 0.0f)), loop_(loop && length > 0) {
    if (length < 0) log::warn("animation: a state of negative length {} ends at once", length);
}

std::vector<AnimationClip::TrackKey> AnimationClip::tween(Values from, Values to, Timing timing) const {
    // Both ends are kept inside the state. With length 0.3, a start of 0.1 and the default
    // duration, the keys stand at 0.1 and 0.3; a duration of 0.5 would also end at 0.3.
    float start = std::clamp(timing.start, 0.0f, length_);
    float end = timing.duration < 0 ? length_ : std::min(start + timing.duration, length_);
    // The first key's ease is never used, since an ease belongs to the way leading to its key.
    return {{start, from, Ease::Linear}, {end, to, timing.ease}};
}

AnimationClip& AnimationClip::add(Track track) {
    // sample() reads the first and last key unchecked, so an empty track must not get in.
    if (track.keys.empty()) {
        log::warn("animation: a {} track on '{}' has no keys and is ignored", track.what, track.target);
        return *this;
    }
    tracks_.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::move(std::string target, Vector3 from, Vector3 to, Timing timing) {
    return add(track(std::move(target), "position", localPositionOf,
                     tween(fromVector(from), fromVector(to), timing)));
}
AnimationClip& AnimationClip::moveTo(std::string target, Vector3 to, Timing timing) {
    // The empty first value is only a placeholder: the true flag makes sample() use the captured
    // start value instead.
    return add(
        track(std::move(target), "position", localPositionOf, tween({}, fromVector(to), timing), true));
}
// Key times are taken as given, not clamped to the state's length as tween() does.
AnimationClip& AnimationClip::moveKeys(std::string target, const std::vector<Keyframe<Vector3>>& keys) {
    return add(track(std::move(target), "position", localPositionOf, keyframes(keys, fromVector)));
}
AnimationClip& AnimationClip::scale(std::string target, Vector3 from, Vector3 to, Timing timing) {
    return add(
        track(std::move(target), "scale", localScaleOf, tween(fromVector(from), fromVector(to), timing)));
}
AnimationClip& AnimationClip::scaleTo(std::string target, Vector3 to, Timing timing) {
    return add(track(std::move(target), "scale", localScaleOf, tween({}, fromVector(to), timing), true));
}
AnimationClip& AnimationClip::scaleKeys(std::string target, const std::vector<Keyframe<Vector3>>& keys) {
    return add(track(std::move(target), "scale", localScaleOf, keyframes(keys, fromVector)));
}
// Degrees are interpolated as plain numbers, with no search for the shorter way: from 350 to 10
// turns back through 180.
AnimationClip& AnimationClip::rotate(std::string target, float fromDegrees, float toDegrees, Timing timing) {
    return add(track(std::move(target), "rotation", rotationZOf,
                     tween(fromFloat(fromDegrees), fromFloat(toDegrees), timing)));
}

AnimationClip& AnimationClip::color(std::string target, ColorBinder binder, Color from, Color to,
                                    Timing timing) {
    return add(track(std::move(target), "colour", colorChannel(std::move(binder)),
                     tween(fromColor(from), fromColor(to), timing)));
}
AnimationClip& AnimationClip::colorTo(std::string target, ColorBinder binder, Color to, Timing timing) {
    return add(track(std::move(target), "colour", colorChannel(std::move(binder)),
                     tween({}, fromColor(to), timing), true));
}
AnimationClip& AnimationClip::fade(std::string target, ColorBinder binder, float from, float to,
                                   Timing timing) {
    return add(track(std::move(target), "alpha", alphaChannel(std::move(binder)),
                     tween(fromFloat(from), fromFloat(to), timing)));
}
AnimationClip& AnimationClip::fadeTo(std::string target, ColorBinder binder, float to, Timing timing) {
    return add(track(std::move(target), "alpha", alphaChannel(std::move(binder)),
                     tween({}, fromFloat(to), timing), true));
}
AnimationClip& AnimationClip::fadeKeys(std::string target, ColorBinder binder,
                                       const std::vector<Keyframe<float>>& keys) {
    return add(
        track(std::move(target), "alpha", alphaChannel(std::move(binder)), keyframes(keys, fromFloat)));
}

AnimationClip& AnimationClip::vector(std::string target, Vector3Binder binder, Vector3 from, Vector3 to,
                                     Timing timing) {
    return add(track(std::move(target), "vector", vectorChannel(std::move(binder)),
                     tween(fromVector(from), fromVector(to), timing)));
}

AnimationClip& AnimationClip::event(float time, Event call) {
    float at = std::clamp(time, 0.0f, length_);
    // The first event strictly later than this one; inserting before it keeps the list sorted and
    // puts equal times in the order they were added.
    auto later =
        std::upper_bound(events_.begin(), events_.end(), at, [](float t, auto& e) { return t < e.time; });
    events_.insert(later, {at, std::move(call)});
    return *this;
}

void AnimationClip::reportMissingReceiver(const GameObject& object) {
    log::warn("animation: an event on '{}' found no component to call", object.name());
}

AnimationClip::Values AnimationClip::sample(const Track& track, float time, const Values& start) {
    const auto& keys = track.keys;
    // Only key 0 can be replaced by the start value; later keys keep their own.
    auto valueOf = [&](std::size_t i) { return i == 0 && track.fromCurrent ? start : keys[i].value; };
    if (time <= keys.front().time) return valueOf(0);
    if (time >= keys.back().time) return valueOf(keys.size() - 1);
    std::size_t next = 1;
    while (keys[next].time < time) ++next;
    const TrackKey& from = keys[next - 1];
    const TrackKey& to = keys[next];
    float span = to.time - from.time;
    float progress = span > 0 ? applyEase(to.ease, (time - from.time) / span) : 1.0f;
    Values a = valueOf(next - 1), b = valueOf(next), out{};
    // Progress is not clamped, so an ease that overshoots carries the value past the key. Halfway
    // between keys at 0.1 and 0.3, a linear fade from 0 to 1 gives 0.5.
    for (int i = 0; i < 4; ++i) out[i] = a[i] + (b[i] - a[i]) * progress;
    return out;
}

}  // namespace pool::engine
