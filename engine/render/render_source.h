#pragma once

namespace engine {

class RenderQueue;

// Something other than a renderer component that adds draws to every camera view: particle systems
// add their billboards here (RenderQueue::AddBillboard). Register with RenderSystem::AddSource.
class RenderSource {
public:
    virtual ~RenderSource() = default;
    virtual void Collect(RenderQueue& queue) = 0;
};

}  // namespace engine
