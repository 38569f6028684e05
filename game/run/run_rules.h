#pragma once

#include <string_view>

#include "game/run/gate_types.h"

namespace game {

// The arithmetic of a run, kept apart from the components that apply it so that it can be checked on
// its own.

inline constexpr int kMinYears = 100;
inline constexpr int kMapCount = 20;

// A gate applied to the years: 32-bit two's complement with wrap-around; dividing by 0 gives 0.
int ApplyGate(int years, TypeCalculate operation, int value);
// Years below kMinYears are raised to it.
int FloorYears(int years);
// Whole years in a number of months, truncated towards zero: 6 months are 0 years, 18 are 1.
int MonthsToYears(int months);
// Good gates pop the years label and flash it green; bad ones flash it red.
bool IsGoodGate(TypeCalculate operation);
std::string_view GateSign(TypeCalculate operation);
std::string_view TimeUnitName(TypeTimeUnit unit);

// The level template of a saved level counter: 1 to 20, repeating.
int MapNumber(int currentLevel);
// Templates 10 and 20 end at a boss.
bool IsBossMap(int mapNumber);
// Index of the sky picture of a level among `count` pictures (count > 0).
int SkyIndex(int currentLevel, int count);
// What platform `id` shows: 1.0 + 0.1 × id in single precision.
float MultiplierFactor(int id);
// The sliding direction of a moving gate standing at world x (+1 or -1): it turns at ±0.75.
float SlideDirection(float x, float direction);

}  // namespace game
