#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The top-level objects of one loaded scene, in creation order. A scene is live once it has been
// activated: only then do its objects run hooks.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLive() const { return live_; }
    size_t rootCount() const { return roots_.size(); }
    GameObject& GetRoot(size_t index) const { return *roots_[index]; }

private:
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;

    friend class Engine;
    friend class GameObject;
    friend class Transform;
};

}  // namespace engine
