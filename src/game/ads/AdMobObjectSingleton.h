#pragma once
// Process-wide memory of the house ad: once one has been shown, controllers made later (after a
// switch of user) do not fetch the house-ad data again.

namespace pool::game {

struct AdMobObjectSingleton {
    bool houseAdDisplayed = false;

    /// The one instance, made on first use.
    static AdMobObjectSingleton& Instance() {
        static AdMobObjectSingleton instance;
        return instance;
    }
};

}  // namespace pool::game
