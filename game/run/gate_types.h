#pragma once

namespace game {

// A gate's operation; Plus and Multiply are the good ones.
enum class TypeCalculate : int { Plus = 0, Minus = 1, Multiply = 2, Divide = 3 };

// The unit in which a gate's value is written in its template.
enum class TypeTimeUnit : int { Month = 0, Year = 1 };

enum class TypeMotion : int { Static = 0, Motion = 1 };

}  // namespace game
