#pragma once
// The named sorting layers, back to front. "Default" is always one of them.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pool::engine {

class SortingLayers {
  public:
    SortingLayers() = default;
    /// Replaces the layers, back to front; "Default" goes first when the list does not name it.
    void setLayers(std::vector<std::string> backToFront);
    const std::vector<std::string>& layers() const { return layers_; }
    /// The layer's place; an unknown name counts as "Default" (logged once per name).
    int indexOf(std::string_view name) const;

  private:
    std::vector<std::string> layers_{"Default"};
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace pool::engine
