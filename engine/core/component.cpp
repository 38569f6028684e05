/*
 * Passes a component's requests on to the current engine, which runs its routines and delayed
 * calls. Named operations are looked up in the table that NamedOperations returns: CallByName runs
 * the match at once, Invoke hands it over with a delay. The destructor and SetEnabled check that
 * there is a current engine; the routine and delayed-call methods need one to exist.
 */
#include "engine/core/component.h"

#include <spdlog/spdlog.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Component::~Component() {
    if (Engine::HasCurrent()) Engine::Current().OnComponentDestroyed(*this);
}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again ends here, so the engine is told of real changes only.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (Engine::HasCurrent() && owner_ != nullptr) Engine::Current().OnComponentEnabledChanged(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    Engine::Current().routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    Engine::Current().routines().StopAll(*this);
}

const NamedOperation* Component::FindOperation(std::string_view name) const {
    for (const NamedOperation& operation : NamedOperations()) {
        // With duplicate names the first entry in the table wins.
        if (operation.name == name) return &operation;
    }
    return nullptr;
}

bool Component::CallByName(std::string_view name) {
    const NamedOperation* operation = FindOperation(name);
    if (operation == nullptr) return false;
    operation->call(*this);
    return true;
}

void Component::Invoke(std::string_view name, float delay) {
    const NamedOperation* operation = FindOperation(name);
    if (operation == nullptr) {
        spdlog::error("Invoke: a component of '{}' has no operation named '{}'", owner_->name(), name);
        return;
    }
    Engine::Current().Invoke(*this, *operation, delay);
}

void Component::CancelInvoke(std::string_view name) {
    // An empty name is what the overload without arguments passes to the engine, so it is kept
    // from being taken for that wider request.
    if (!name.empty()) Engine::Current().CancelInvoke(*this, name);
}

void Component::CancelInvoke() {
    Engine::Current().CancelInvoke(*this, {});
}

bool Component::IsInvoking(std::string_view name) const {
    return Engine::Current().IsInvoking(*this, name);
}

}  // namespace engine
