#pragma once
// A cache that copies of its owner start without: a component copied from a template keeps its
// settings but not the picture drawn for the original last frame.

namespace pool::engine {

template <typename T>
struct Uncopied {
    Uncopied() = default;
    Uncopied(const Uncopied&) {}
    Uncopied& operator=(const Uncopied&) { return *this; }
    T value{};
};

}  // namespace pool::engine
