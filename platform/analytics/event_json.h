#pragma once

#include <string>

#include "platform/analytics/analytics_store.h"

namespace platform::analytics {

// One event as a line of newline-delimited JSON (without the newline), the form both the upload and the
// events command use: {"seq":N,"time":"…","name":"…","params":[{"name":"…","value":…}],"user_id":"…"}.
// Parameters are an array so their order survives; numbers are JSON numbers (null when not finite);
// "user_id" is left out when none was set; bytes that are not UTF-8 become U+FFFD.
std::string EventJsonLine(const StoredEvent& event);

}  // namespace platform::analytics
