#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {

class RenderQueue;

// Base of the components that draw into camera views. A renderer is drawn while it is enabled on an
// active object whose layer the camera's culling mask holds.
class Renderer : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Adds this frame's draws for the queue's view; whatever is outside the view adds nothing.
    virtual void Collect(RenderQueue& queue) = 0;

protected:
    Renderer() = default;
    // A copy is not registered with the render system until it is enabled itself.
    Renderer(const Renderer& other) : Component(other) {}

    // For messages: "MeshRenderer" and the like.
    virtual const char* typeName() const = 0;

private:
    int32_t renderIndex_ = -1;  // place in the render system's list while registered

    friend class RenderSystem;
};

}  // namespace engine
