/*
 * Resolves which input state the static reads go to.
 */
#include "engine/input/input.h"

namespace engine {

InputState& Input::Current() {
    static InputState builtIn;
    return current_ != nullptr ? *current_ : builtIn;
}

}  // namespace engine
