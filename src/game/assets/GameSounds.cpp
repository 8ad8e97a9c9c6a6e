/*
 * Builds each game sound from tones and noise bursts mixed into a SoundBuffer, without sound
 * files. synthesiseGameSound picks the recipe for a sound; the recipe sizes a buffer in seconds,
 * adds its parts at their start times, and passes it through finished, which sets level and ending
 * and hands back the samples. gameSoundClip wraps those samples in a named clip. The noise seeds
 * are fixed numbers, different for each burst, so bursts in a sound do not share a seed.
 */
#include "GameSounds.h"

#include "SoundSynth.h"

#include <cmath>

namespace pool::game::assets {

namespace {

// Equal-tempered pitch: semitones above A4.
float note(int semitones) {
    // Twelve semitones double the frequency: 12 gives 880 Hz, 3 gives about 523 Hz, and -2 about
    // 392 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
}

// The recipes all end here, so `peak` is where their loudness is balanced against each other, from
// 0.45 for the foul to 0.85 for the hits. The level is set before the fade, so the fade works on
// the final samples.
std::vector<float> finished(SoundBuffer& buffer, float peak = 0.85f, float fade = 0.01f) {
    buffer.normalise(peak);
    buffer.fadeOut(fade);
    return buffer.take();
}

// Phenolic balls ring high and briefly.
std::vector<float> ballClick() {
    SoundBuffer s(0.09f);
    s.add(NoiseBurst{.length = 0.004f, .amplitude = 0.6f, .decay = 0.0012f, .cutoff = 12000, .seed = 11});
    // The partials stand at about 1 : 1.48 : 2.15, not at whole multiples, so they are heard as a
    // hard knock and not as a musical note.
    for (float f : {2800.0f, 4150.0f, 6020.0f})
        s.add(Tone{.length = 0.09f, .frequency = f, .amplitude = 0.3f, .attack = 0.0003f, .decay = 0.009f});
    return finished(s);
}

std::vector<float> pocket() {
    SoundBuffer s(0.45f);
    // The thud slides from 110 down to 70 Hz, under a short burst of dull noise for the impact.
    s.add(Tone{.length = 0.25f,
               .frequency = 110,
               .endFrequency = 70,
               .amplitude = 0.8f,
               .attack = 0.002f,
               .decay = 0.06f});
    s.add(NoiseBurst{.length = 0.05f, .amplitude = 0.5f, .decay = 0.015f, .cutoff = 900, .seed = 21});
    // The bursts start at 0.12, 0.19, 0.26 and 0.33 s, with amplitudes of 0.35, 0.175, 0.117 and
    // 0.0875. The last ends at 0.36 s, well inside the buffer; more bursts or wider gaps need a
    // longer one.
    for (int i = 0; i < 4; ++i)  // the ball settling in the net
        s.add(NoiseBurst{.start = 0.12f + 0.07f * static_cast<float>(i),
                         .length = 0.03f,
                         .amplitude = 0.35f / static_cast<float>(i + 1),
                         .decay = 0.008f,
                         .cutoff = 2500,
                         .seed = 22u + static_cast<unsigned>(i)});
    return finished(s, 0.85f, 0.05f);
}

std::vector<float> cushion() {
    SoundBuffer s(0.16f);
    // A low, falling thump carries the hit; the 330 Hz tone and the noise only shape its start and
    // die away sooner.
    s.add(Tone{.length = 0.16f,
               .frequency = 160,
               .endFrequency = 120,
               .amplitude = 0.7f,
               .attack = 0.002f,
               .decay = 0.035f});
    s.add(Tone{.length = 0.1f, .frequency = 330, .amplitude = 0.25f, .attack = 0.001f, .decay = 0.02f});
    s.add(NoiseBurst{.length = 0.03f, .amplitude = 0.4f, .decay = 0.008f, .cutoff = 1500, .seed = 31});
    return finished(s, 0.8f, 0.03f);
}

// A rumble that comes and goes as the ball rolls over the rail's joints.
std::vector<float> railRoll() {
    SoundBuffer s(1.6f);
    // The rumble is as long as the buffer, so the two lengths must be changed together.
    s.add(NoiseBurst{
        .length = 1.6f, .amplitude = 1.0f, .attack = 0.05f, .decay = 0, .cutoff = 350, .seed = 41});
    // The joints: nine ticks 0.17 s apart, from 0.08 to 1.44 s. They are brighter than the rumble,
    // with a cutoff of 3000 against 350, so they stand out although much quieter.
    for (int i = 0; i < 9; ++i)
        s.add(NoiseBurst{.start = 0.08f + 0.17f * static_cast<float>(i),
                         .length = 0.02f,
                         .amplitude = 0.12f,
                         .decay = 0.006f,
                         .cutoff = 3000,
                         .seed = 42u + static_cast<unsigned>(i)});
    s.add(Tone{.length = 1.6f, .frequency = 55, .amplitude = 0.05f, .attack = 0.05f});
    return finished(s, 0.6f, 0.3f);
}

std::vector<float> strike() {
    SoundBuffer s(0.12f);
    // The noise is the contact of the tip, over after 6 ms. Of the tones below, 1250 and 2500 Hz
    // are an octave apart and ring as one, while 220 Hz adds body.
    s.add(NoiseBurst{.length = 0.006f, .amplitude = 0.8f, .decay = 0.0015f, .cutoff = 10000, .seed = 51});
    s.add(Tone{.length = 0.12f, .frequency = 1250, .amplitude = 0.35f, .attack = 0.0003f, .decay = 0.012f});
    s.add(Tone{.length = 0.12f, .frequency = 2500, .amplitude = 0.2f, .attack = 0.0003f, .decay = 0.008f});
    s.add(Tone{.length = 0.1f, .frequency = 220, .amplitude = 0.3f, .attack = 0.001f, .decay = 0.02f});
    return finished(s);
}

// A short tune of bell-like notes, one every `step` seconds.
std::vector<float> tune(const std::vector<int>& notes, float step, float ring, Wave wave, float tail) {
    // One step for each note, plus `tail` for the last one to ring out: two notes at 0.12 s with a
    // tail of 0.35 s make 0.59 s.
    SoundBuffer s(step * static_cast<float>(notes.size()) + tail);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        float start = step * static_cast<float>(i);
        // A note lasts four times `ring`, longer than the step in the tunes below, so it is still
        // sounding when the next begins.
        s.add(Tone{.start = start,
                   .length = ring * 4,
                   .frequency = note(notes[i]),
                   .amplitude = 0.5f,
                   .attack = 0.005f,
                   .decay = ring,
                   .wave = wave});
        // The same note an octave up, quieter and dying twice as fast, gives the start of each
        // note its bell-like brightness. It keeps the default wave whatever `wave` is.
        s.add(Tone{.start = start,
                   .length = ring * 2,
                   .frequency = note(notes[i] + 12),
                   .amplitude = 0.12f,
                   .attack = 0.005f,
                   .decay = ring / 2});
    }
    return finished(s, 0.8f, 0.05f);
}

std::vector<float> foul() {
    SoundBuffer s(0.45f);
    // Two falling buzzes, the second lower than the first. The first stops at 0.2 s and the next
    // starts at 0.22 s, so a short gap keeps them apart.
    s.add(Tone{.length = 0.2f,
               .frequency = 196,
               .endFrequency = 185,
               .amplitude = 0.4f,
               .attack = 0.005f,
               .wave = Wave::Square});
    s.add(Tone{.start = 0.22f,
               .length = 0.22f,
               .frequency = 175,
               .endFrequency = 160,
               .amplitude = 0.4f,
               .attack = 0.005f,
               .decay = 0.2f,
               .wave = Wave::Square});
    return finished(s, 0.45f, 0.04f);  // a square wave sounds loud at any peak
}

std::vector<float> win() {
    SoundBuffer s(1.3f);
    const int arpeggio[] = {3, 7, 10, 15};  // C, E, G, C
    for (int i = 0; i < 4; ++i)
        s.add(Tone{.start = 0.11f * static_cast<float>(i),
                   .length = 0.5f,
                   .frequency = note(arpeggio[i]),
                   .amplitude = 0.4f,
                   .attack = 0.004f,
                   .decay = 0.15f,
                   .wave = Wave::Triangle});
    // The chord repeats the four notes of the arpeggio together, each at a lower amplitude because
    // they add up. It starts at 0.5 s, while the last note is still ringing, and ends at 1.3 s
    // with the buffer.
    for (int n : {3, 7, 10, 15})  // the chord that stays
        s.add(Tone{.start = 0.5f,
                   .length = 0.8f,
                   .frequency = note(n),
                   .amplitude = 0.25f,
                   .attack = 0.01f,
                   .decay = 0.35f,
                   .wave = Wave::Triangle});
    return finished(s, 0.8f, 0.15f);
}

std::vector<float> clockWarning() {
    // The length is part of the rhythm: with beeps at 0 and 0.5 s, a buffer of exactly one second
    // loops with a beep every half second.
    SoundBuffer s(1.0f);
    for (float start : {0.0f, 0.5f})
        s.add(Tone{.start = start,
                   .length = 0.09f,
                   .frequency = start == 0 ? 1050.0f : 880.0f,
                   .amplitude = 0.5f,
                   .attack = 0.001f,
                   .decay = 0.025f});
    return finished(s, 0.7f, 0.01f);
}

std::vector<float> reelTick() {
    SoundBuffer s(0.03f);
    s.add(Tone{.length = 0.03f, .frequency = 2600, .amplitude = 0.5f, .attack = 0.0003f, .decay = 0.004f});
    s.add(NoiseBurst{.length = 0.003f, .amplitude = 0.3f, .decay = 0.001f, .cutoff = 9000, .seed = 61});
    return finished(s, 0.6f, 0.005f);
}

// Coins: inharmonic metal partials, a few clinks at uneven times.
std::vector<float> coins() {
    SoundBuffer s(0.75f);
    const float starts[] = {0.0f, 0.07f, 0.16f, 0.22f, 0.34f, 0.45f};
    // The last clink starts at 0.45 s and lasts 0.3 s, which just fills the buffer; a later one
    // needs a longer buffer.
    for (std::size_t i = 0; i < std::size(starts); ++i) {
        // The base pitch goes round 2100, 2270 and 2440 Hz, so neighbouring clinks differ like
        // different coins.
        float base = 2100 + 170 * static_cast<float>(i % 3);
        for (float ratio : {1.0f, 1.59f, 2.14f, 2.76f})
            s.add(Tone{.start = starts[i],
                       .length = 0.3f,
                       .frequency = base * ratio,
                       .amplitude = 0.18f / ratio,
                       .attack = 0.0005f,
                       .decay = 0.06f});
    }
    return finished(s, 0.75f, 0.05f);
}

}  // namespace

// This list is kept by hand: a new GameSound must be added here as well as to the two switches
// below. The vector lives until the program ends, so callers may keep the reference.
const std::vector<GameSound>& allGameSounds() {
    static const std::vector<GameSound> all = {
        GameSound::BallClick,     GameSound::Pocket, GameSound::Cushion,      GameSound::RailRoll,
        GameSound::Strike,        GameSound::Turn,   GameSound::MatchStart,   GameSound::Foul,
        GameSound::Win,           GameSound::Loss,   GameSound::ClockWarning, GameSound::ReelTick,
        GameSound::OpponentFound, GameSound::Coins};
    return all;
}

std::string_view gameSoundName(GameSound sound) {
    switch (sound) {
        case GameSound::BallClick:
            return "ball-click";
        case GameSound::Pocket:
            return "pocket";
        case GameSound::Cushion:
            return "cushion";
        case GameSound::RailRoll:
            return "rail-roll";
        case GameSound::Strike:
            return "strike";
        case GameSound::Turn:
            return "turn";
        case GameSound::MatchStart:
            return "match-start";
        case GameSound::Foul:
            return "foul";
        case GameSound::Win:
            return "win";
        case GameSound::Loss:
            return "loss";
        case GameSound::ClockWarning:
            return "clock-warning";
        case GameSound::ReelTick:
            return "reel-tick";
        case GameSound::OpponentFound:
            return "opponent-found";
        case GameSound::Coins:
            return "coins";
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return "unknown";
}

std::vector<float> synthesiseGameSound(GameSound sound) {
    switch (sound) {
        case GameSound::BallClick:
            return ballClick();
        case GameSound::Pocket:
            return pocket();
        case GameSound::Cushion:
            return cushion();
        case GameSound::RailRoll:
            return railRoll();
        case GameSound::Strike:
            return strike();
        case GameSound::Turn:
            // 880 Hz and then the fifth above it, a short rising call.
            return tune({12, 19}, 0.12f, 0.12f, Wave::Sine, 0.35f);
        case GameSound::MatchStart:
            return tune({3, 7, 10, 15}, 0.13f, 0.1f, Wave::Sine, 0.4f);
        case GameSound::Foul:
            return foul();
        case GameSound::Win:
            return win();
        case GameSound::Loss:
            // Falls from about 784 to 392 Hz, an octave in four slower steps, as a counterpart to
            // the rising match start.
            return tune({10, 6, 3, -2}, 0.22f, 0.16f, Wave::Triangle, 0.5f);
        case GameSound::ClockWarning:
            return clockWarning();
        case GameSound::ReelTick:
            return reelTick();
        case GameSound::OpponentFound:
            return tune({15, 22}, 0.09f, 0.15f, Wave::Sine, 0.45f);
        case GameSound::Coins:
            return coins();
    }
    return {};
}

// Synthesises the samples afresh on each call, so a caller that plays a sound often should hold on
// to the clip.
std::shared_ptr<const engine::AudioClip> gameSoundClip(GameSound sound) {
    return engine::AudioClip::fromFloat(synthesiseGameSound(sound), 1, kSoundRate,
                                        std::string(gameSoundName(sound)));
}

}  // namespace pool::game::assets
