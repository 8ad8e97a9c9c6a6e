#pragma once
// Frame time as the components see it. Written only by the frame loop.

namespace pool::engine {

class Time {
public:
    /// Scaled seconds since the engine started (the fixed-step time inside fixedUpdate).
    float time() const { return inFixedStep_ ? static_cast<float>(fixedTime_) : static_cast<float>(time_); }
    /// Scaled seconds of this frame (the fixed step inside fixedUpdate).
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float timeScale() const { return timeScale_; }
    /// Frames finished so far: 0 during the first frame.
    int frameCount() const { return frameCount_; }
    /// True from the start of a frame to its end; false between frames.
    bool inFrame() const { return inFrame_; }
    bool inFixedStep() const { return inFixedStep_; }

    /// 0 pauses game time (and physics); 1 is normal speed.
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }

    // Frame-loop side.
    void beginFrame(double unscaledDelta);
    bool consumeFixedStep();
    void setInFixedStep(bool inFixed) { inFixedStep_ = inFixed; }
    void endFrame() {
        ++frameCount_;
        inFrame_ = false;
    }

private:
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 1.0f / 120.0f;
    float timeScale_ = 1;
    int frameCount_ = 0;
    bool inFixedStep_ = false;
    bool inFrame_ = false;
};

}  // namespace pool::engine
