#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

// Shorthands for one coordinate of a transform's position, scale or rotation. Angles are Euler degrees.
class TransformExtend {
public:
    // Hand every child back to the object pool, last child first (recycling moves children away).
    static engine::Transform& ClearChild(engine::Transform& trans);
    static engine::Transform& RecycleChild(engine::Transform& trans);
    // The direct children, in child order.
    static std::vector<engine::Transform*> GetChilds(const engine::Transform& trans);

    static float GetPosX(const engine::Transform& trans);
    static float GetPosY(const engine::Transform& trans);
    static float GetPosZ(const engine::Transform& trans);
    static float GetLocalPosX(const engine::Transform& trans);
    static float GetLocalPosY(const engine::Transform& trans);
    static float GetLocalPosZ(const engine::Transform& trans);

    static void SetPosition(engine::Transform& trans, const glm::vec3& position);
    static void SetPosition(engine::Transform& trans, float x, float y, float z);
    static void SetX(engine::Transform& trans, float x);
    static void SetY(engine::Transform& trans, float y);
    static void SetZ(engine::Transform& trans, float z);
    static void SetLocalPosition(engine::Transform& trans, const glm::vec3& position);
    static void SetLocalPosition(engine::Transform& trans, float x, float y, float z);
    static void SetLocalX(engine::Transform& trans, float x);
    static void SetLocalY(engine::Transform& trans, float y);
    static void SetLocalZ(engine::Transform& trans, float z);
    static void AddLocalX(engine::Transform& trans, float x);
    static void AddLocalY(engine::Transform& trans, float y);
    static void AddLocalZ(engine::Transform& trans, float z);

    static float GetScaleX(const engine::Transform& trans);
    static float GetScaleY(const engine::Transform& trans);
    static float GetScaleZ(const engine::Transform& trans);
    static void SetScale(engine::Transform& trans, float scale);
    static void SetScale(engine::Transform& trans, const glm::vec3& scale);
    static void SetScale(engine::Transform& trans, float x, float y, float z);
    static void SetScaleX(engine::Transform& trans, float x);
    static void SetScaleY(engine::Transform& trans, float y);
    static void SetScaleZ(engine::Transform& trans, float z);

    // World angles as stored, each in 0..360.
    static glm::vec3 GetRotation(const engine::Transform& trans);
    // Local angles with z past 180 given as a negative turn (a tilt of -30 reads -30, not 330).
    static glm::vec3 GetLocalRotation(const engine::Transform& trans);
    // z as stored, 0..360.
    static float GetRotation2D(const engine::Transform& trans);
    static float GetLocalRotation2D(const engine::Transform& trans);
    static void SetRotation(engine::Transform& trans, const glm::vec3& degrees);
    static void SetLocalRotation(engine::Transform& trans, const glm::vec3& degrees);
    // Set z, keeping x and y.
    static void SetRotation2D(engine::Transform& trans, float z);
    static void SetLocalRotation2D(engine::Transform& trans, float z);

    // The object and every descendant, each before its children.
    static void SetLayer(engine::Transform& trans, int layer);
};

}  // namespace game
