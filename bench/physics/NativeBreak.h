#pragma once
// The same break in a plain Bullet world, with no engine around it: the yardstick for the cost of
// the engine's physics step.

namespace pool::bench {

struct BreakRun {
    double cpuToRest = 0;        // seconds of CPU, strike to rest
    double stepMicros = 0;       // mean physics step
    double simulatedToRest = 0;  // seconds of game time
    int potted = 0;
    double substepsPerStep = 1;  // Bullet steps per fixed step, on average
};

/// The break struck `aimTurn` radians off the apex in a plain Bullet world: Bullet's default
/// solver and broadphase, one Bullet step per fixed step, the same bodies, materials, sweeping,
/// cloth and rest rule as the engine's run, pockets as ghost objects.
BreakRun nativeBreak(float aimTurn);

}  // namespace pool::bench
