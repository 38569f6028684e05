#pragma once

#include <vector>

#include "engine/core/engine_system.h"

namespace engine {
class Engine;
}

namespace platform {

// Where a service hands finished work to the game: every frame, on the main thread, before any hook.
struct PumpContext {
    // The engine's unscaled clock: real seconds in a window, fixed steps headless.
    double unscaledTime = 0.0;
    // Headless: results arrive at fixed points of simulated time (the service waits for its worker, never
    // longer than the work's own time-out), so a run replays exactly. In a window nothing ever waits.
    bool deterministic = false;
};

class PumpedService {
public:
    virtual ~PumpedService() = default;
    virtual void Pump(const PumpContext& context) = 0;
    // The app went to the background (true) or came back; a service flushes what it holds.
    virtual void OnPause(bool /*paused*/) {}
};

// Drives the services from the frame loop: one engine system pumping each service in the order added.
class ServiceLoop : public engine::EngineSystem {
public:
    ServiceLoop(engine::Engine& engine, bool deterministic);
    ~ServiceLoop() override;
    ServiceLoop(const ServiceLoop&) = delete;
    ServiceLoop& operator=(const ServiceLoop&) = delete;

    void Add(PumpedService& service);
    void Remove(PumpedService& service);
    bool deterministic() const { return deterministic_; }

    void PollInput() override;
    void OnPause(bool paused) override;

private:
    engine::Engine& engine_;
    bool deterministic_;
    std::vector<PumpedService*> services_;
};

}  // namespace platform
