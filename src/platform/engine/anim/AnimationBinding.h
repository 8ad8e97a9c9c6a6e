#pragma once
// How a track reaches the value it animates. A binder gets the target object (found by its path
// from the animator's object when a state starts) and returns read and write access to one value
// there. Binders never hold an object themselves, so a copied animator drives its own copy.
//
// Position, scale and rotation reach the Transform directly. Colour and alpha go through a
// ColorBinder, so that any component with a colour (sprites, UI images, texts) can be animated
// without this folder knowing it:
//     clip.fade("Bubble", colorOf<SpriteRenderer>(), 0, 1);

#include "platform/engine/core/Color.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Vector3.h"

#include <functional>

namespace pool::engine {

/// Read and write access to a colour; empty when the target has nothing to colour.
struct ColorAccess {
    std::function<Color()> get;
    std::function<void(Color)> set;
    explicit operator bool() const { return get && set; }
};
using ColorBinder = std::function<ColorAccess(GameObject&)>;

/// Read and write access to a vector (a UI element's anchored position, for example).
struct Vector3Access {
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
    explicit operator bool() const { return get && set; }
};
using Vector3Binder = std::function<Vector3Access(GameObject&)>;

/// The colour of the first T on the target, through T::color() and T::setColor(Color).
template <typename T>
ColorBinder colorOf() {
    return [](GameObject& object) -> ColorAccess {
        T* component = object.getComponent<T>();
        if (!component) return {};
        return {[component] { return component->color(); }, [component](Color c) { component->setColor(c); }};
    };
}

/// A vector of the first T on the target, through a getter and a setter member.
template <typename T>
Vector3Binder vector3Of(Vector3 (T::*getter)() const, void (T::*setter)(Vector3)) {
    return [getter, setter](GameObject& object) -> Vector3Access {
        T* component = object.getComponent<T>();
        if (!component) return {};
        return {[component, getter] { return (component->*getter)(); },
                [component, setter](Vector3 v) { (component->*setter)(v); }};
    };
}

}  // namespace pool::engine
