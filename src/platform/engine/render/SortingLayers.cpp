/*
 * Keeps the layer names in back-to-front order and turns a name into its position by a linear
 * search.
 */
#include "SortingLayers.h"

#include "platform/engine/core/Log.h"

#include <algorithm>

namespace pool::engine {

void SortingLayers::setLayers(std::vector<std::string> backToFront) {
    if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
        backToFront.insert(backToFront.begin(), "Default");
    layers_ = std::move(backToFront);
    warned_.clear();
}

int SortingLayers::indexOf(std::string_view name) const {
    auto it = std::find(layers_.begin(), layers_.end(), name);
    if (it != layers_.end()) return static_cast<int>(it - layers_.begin());
    if (warned_.insert(std::string(name)).second)
        log::warn("render: sorting layer '{}' is not declared; drawing it as 'Default'", name);
    // This goes no deeper than one more call, since layers_ holds "Default" from construction on
    // and setLayers adds it when absent.
    return indexOf("Default");
}

}  // namespace pool::engine
