/*
 * Registers itself with the engine on construction and deregisters on destruction; in between it
 * forwards the input poll and pause changes to a list of borrowed service pointers.
 */
#include "platform/core/service_loop.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace platform {

ServiceLoop::ServiceLoop(engine::Engine& engine, bool deterministic)
    : engine_(engine), deterministic_(deterministic) {
    engine_.AddSystem(*this);
}

ServiceLoop::~ServiceLoop() {
    engine_.RemoveSystem(*this);
}

void ServiceLoop::Add(PumpedService& service) {
    // Adding a service twice changes nothing, so it is still pumped once per poll.
    if (std::find(services_.begin(), services_.end(), &service) == services_.end())
        services_.push_back(&service);
}

void ServiceLoop::Remove(PumpedService& service) {
    std::erase(services_, &service);
}

void ServiceLoop::PollInput() {
    const PumpContext context{engine_.clock().unscaledTime, deterministic_};
    // By index: a service's results may add or remove services.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Pump(context);
}

void ServiceLoop::OnPause(bool paused) {
    for (PumpedService* service : services_) service->OnPause(paused);
}

}  // namespace platform
