// Run on purpose: build/release/bench/media/media_bench
// The references: a frame at 60 Hz is 16.7 ms; a scene load may take a few hundred ms.

#include "game/assets/AvatarPictures.h"
#include "game/assets/BallPictures.h"
#include "game/assets/CuePictures.h"
#include "game/assets/GameSounds.h"
#include "game/assets/TablePictures.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/storage/Preferences.h"
#include "platform/engine/testing/TempFolder.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pool;

// Measures how long the game's pictures and sounds take to fetch, preferences to save and frames
// full of animators to run. Setup stands before the `for (auto _ : state)` loop, and only the
// passes of that loop are timed. The BENCHMARK line after a function registers it and picks the
// unit of its figure. Results go through DoNotOptimize where nothing else reads them, or the
// compiler could drop the work.
void BM_TablePicture(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::assets::tablePicture(0));
}
BENCHMARK(BM_TablePicture)->Unit(benchmark::kMillisecond);

void BM_AllBallPictures(benchmark::State& state) {
    // One pass covers numbers 0 to 15 inclusive, so the reported time is for 16 pictures together,
    // not for one.
    for (auto _ : state)
        for (int n = 0; n <= 15; ++n) benchmark::DoNotOptimize(game::assets::ballPicture(n));
}
BENCHMARK(BM_AllBallPictures)->Unit(benchmark::kMillisecond);

void BM_AllCuePictures(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < game::assets::cueCount(); ++i)
            benchmark::DoNotOptimize(game::assets::cuePicture(i));
}
BENCHMARK(BM_AllCuePictures)->Unit(benchmark::kMillisecond);

void BM_AllAvatarPictures(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < game::assets::avatarCount(); ++i)
            benchmark::DoNotOptimize(game::assets::avatarPicture(i));
}
BENCHMARK(BM_AllAvatarPictures)->Unit(benchmark::kMillisecond);

void BM_AllSounds(benchmark::State& state) {
    for (auto _ : state)
        for (auto sound : game::assets::allGameSounds())
            benchmark::DoNotOptimize(game::assets::gameSoundClip(sound));
}
BENCHMARK(BM_AllSounds)->Unit(benchmark::kMillisecond);

// One atomic save (temporary file, fsync, rename, folder fsync) of the five stored preferences.
void BM_PreferencesSave(benchmark::State& state) {
    // Declared before the preferences, so it is destroyed after them and outlives their use of its
    // path.
    test::TempFolder folder;
    engine::Preferences prefs(folder.path());
    int i = 0;
    for (auto _ : state) {
        prefs.setString("Language", "English");
        prefs.setString("LoggedType", "Guest");
        // The counter gives guest-1, guest-2 and so on, so no pass saves the same content as the
        // one before.
        prefs.setString("unique_identifier", "guest-" + std::to_string(++i));
        prefs.setString("GuestPlayerName", "Guest123");
        prefs.setString("email_account", "player@example.org");
        benchmark::DoNotOptimize(prefs.save());
    }
}
BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMicrosecond);

// A frame of N animators, each moving and fading its object in a loop.
void BM_AnimatorsFrame(benchmark::State& state) {
    engine::Engine engine;
    engine.addSystem<engine::AnimationSystem>();
    const auto count = static_cast<int>(state.range(0));
    // The count is captured by value, so the scene's builder holds its own copy.
    engine.scenes().registerScene("Bench", [count](engine::Scene& scene) {
        for (int i = 0; i < count; ++i) {
            auto& animator = scene.createObject("Thing" + std::to_string(i)).addComponent<engine::Animator>();
            // The empty event handler leaves only the cost of raising the event in the figure.
            animator.addState("Loop", 1.0f, true)
                .move("", engine::Vector3::zero(), engine::Vector3(5, 2, 0),
                      {.ease = engine::Ease::InOutSine})
                .scale("", engine::Vector3::one(), engine::Vector3(2, 2, 1))
                .event(0.5f, [](engine::GameObject&) {});
            animator.setDefaultState("Loop");
        }
    });
    engine.scenes().loadScene("Bench");
    // One frame runs untimed, which keeps first-frame work out of the loop.
    engine.runFrame();
    for (auto _ : state) engine.runFrame();
    // Counts one item per animator per frame: 50 passes with 100 animators make 5000, so the rates
    // of the three sizes can be compared.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorsFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
