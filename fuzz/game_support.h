#pragma once

// For targets that read through the game's own components: one headless engine for the whole run, a
// frozen clock on UTC, and the writer/reader round trip every stored record must survive.

#include <string>

#include "engine/core/engine.h"
#include "engine/storage/json_record.h"
#include "fuzz/support.h"

namespace fuzz {

// Made on first use and kept until exit, so each input costs no engine start-up.
engine::Engine& GameEngine();

// A record the game has read must read back as itself once written, or the next start would differ.
template <engine::JsonRecord T>
void CheckRoundTrip(const T& record) {
    const std::string written = engine::ToJson(record);
    T again;
    const engine::JsonResult result = engine::FromJson(written, again, "round trip");
    if (!result.Ok() || !result.skippedMembers.empty()) Fail("a written record does not read back");
    if (engine::ToJson(again) != written) Fail("a written record reads back as something else");
}

}  // namespace fuzz
