#pragma once
// Drives the real back-end client from a test: makes a call, then drains the main-thread queue
// (as the game's frame loop does) until its callback has run, within a generous time limit.

#include "platform/backend/BackendClient.h"
#include "platform/engine/core/MainThreadQueue.h"
#include "support/TestPoolServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace pool::testing {

using platform::backend::BackendClient;
using platform::backend::BackendError;

/// The result of one call: exactly one of the two is set.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::optional<BackendError> error;
    bool ok() const { return value.has_value(); }
};
struct Done {};

/// Drains `queue` until `condition` holds; false after 20 s.
inline bool drainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (queue.drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ClientHarness {
public:
    ClientHarness(const std::string& backendUrl, const std::string& titleId = kTestTitleId)
        : client_(std::make_unique<BackendClient>(platform::backend::BackendClientConfig{backendUrl, titleId, 15},
                                                  queue_)) {}

    BackendClient& client() { return *client_; }
    engine::MainThreadQueue& queue() { return queue_; }

    /// Runs `call(onSuccess, onError)` for a call whose success carries a T.
    template <typename T, typename Call>
    Outcome<T> await(Call&& call) {
        Outcome<T> outcome;
        bool done = false;
        call([&](const T& value) { outcome.value = value, done = true; },
             [&](const BackendError& error) { outcome.error = error, done = true; });
        EXPECT_TRUE(drainUntil(queue_, [&] { return done; })) << "no callback within the time limit";
        return outcome;
    }

    /// The same for a call whose success carries nothing.
    template <typename Call>
    Outcome<Done> awaitDone(Call&& call) {
        Outcome<Done> outcome;
        bool done = false;
        call([&] { outcome.value = Done{}, done = true; },
             [&](const BackendError& error) { outcome.error = error, done = true; });
        EXPECT_TRUE(drainUntil(queue_, [&] { return done; })) << "no callback within the time limit";
        return outcome;
    }

    // Shorthands for the calls most tests make.
    Outcome<platform::backend::LoginResult> guestLogin(const std::string& customId, bool create = true) {
        return await<platform::backend::LoginResult>(
            [&](auto ok, auto fail) { client_->loginWithCustomId(customId, create, ok, fail); });
    }
    Outcome<platform::backend::LoginResult> registerUser(const std::string& email, const std::string& password) {
        return await<platform::backend::LoginResult>(
            [&](auto ok, auto fail) { client_->registerUser(email, password, false, ok, fail); });
    }
    Outcome<platform::backend::LoginResult> emailLogin(const std::string& email, const std::string& password) {
        return await<platform::backend::LoginResult>(
            [&](auto ok, auto fail) { client_->loginWithEmail(email, password, ok, fail); });
    }
    Outcome<platform::backend::UserData> userData(const std::string& playerId) {
        return await<platform::backend::UserData>(
            [&](auto ok, auto fail) { client_->getUserData(playerId, ok, fail); });
    }
    Outcome<Done> updateUserData(const std::map<std::string, std::string>& data) {
        return awaitDone([&](auto ok, auto fail) {
            client_->updateUserData(data, platform::backend::UserDataPermission::Public, ok, fail);
        });
    }

private:
    engine::MainThreadQueue queue_;
    std::unique_ptr<BackendClient> client_;
};

}  // namespace pool::testing
