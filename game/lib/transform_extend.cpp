/*
 * Reads and writes single coordinates of a transform, and walks its children to recycle, list or
 * re-layer them. The engine's setters take whole vectors, so a one-axis setter reads the current
 * vector, replaces one component through WithAxis and writes the vector back. No state is kept
 * here: each call works on the transform it is given. World and local variants differ in the pair
 * of engine accessors they use, and scale is handled in local space.
 */
#include "game/lib/transform_extend.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/lib/object_pool.h"

namespace game {
namespace {

// Works on its own copy of the vector, so the caller's value is untouched. Axis is 0 for x, 1 for
// y and 2 for z, with no range check: (1, 2, 3) with axis 1 and coordinate 9 gives (1, 9, 3).
glm::vec3 WithAxis(glm::vec3 value, int axis, float coordinate) {
    value[axis] = coordinate;
    return value;
}

}  // namespace

engine::Transform& TransformExtend::ClearChild(engine::Transform& trans) {
    // Counting down keeps the indexes still to be visited valid when a recycled child leaves the
    // parent. The index is unsigned, so the loop tests i > 0 and reads i - 1; with no children it
    // does nothing.
    for (size_t i = trans.childCount(); i > 0; --i) ObjectPool::Recycle(trans.GetChild(i - 1)->gameObject());
    return trans;
}

engine::Transform& TransformExtend::RecycleChild(engine::Transform& trans) {
    // Passing the Transform picks the pool's component overload, which forwards to the child's
    // game object, so the result matches ClearChild.
    for (size_t i = trans.childCount(); i > 0; --i) ObjectPool::Recycle(*trans.GetChild(i - 1));
    return trans;
}

// A snapshot of non-owning pointers: children added or removed later do not change the returned
// list, which makes it usable for loops that reparent children.
std::vector<engine::Transform*> TransformExtend::GetChilds(const engine::Transform& trans) {
    std::vector<engine::Transform*> children;
    children.reserve(trans.childCount());
    for (size_t i = 0; i < trans.childCount(); ++i) children.push_back(trans.GetChild(i));
    return children;
}

float TransformExtend::GetPosX(const engine::Transform& trans) {
    return trans.position().x;
}
float TransformExtend::GetPosY(const engine::Transform& trans) {
    return trans.position().y;
}
float TransformExtend::GetPosZ(const engine::Transform& trans) {
    return trans.position().z;
}
float TransformExtend::GetLocalPosX(const engine::Transform& trans) {
    return trans.localPosition().x;
}
float TransformExtend::GetLocalPosY(const engine::Transform& trans) {
    return trans.localPosition().y;
}
float TransformExtend::GetLocalPosZ(const engine::Transform& trans) {
    return trans.localPosition().z;
}

void TransformExtend::SetPosition(engine::Transform& trans, const glm::vec3& position) {
    trans.SetPosition(position);
}
void TransformExtend::SetPosition(engine::Transform& trans, float x, float y, float z) {
    trans.SetPosition({x, y, z});
}
// Reads and writes the world position, so under a moved or rotated parent the result differs from
// SetLocalX with the same number.
void TransformExtend::SetX(engine::Transform& trans, float x) {
    trans.SetPosition(WithAxis(trans.position(), 0, x));
}
void TransformExtend::SetY(engine::Transform& trans, float y) {
    trans.SetPosition(WithAxis(trans.position(), 1, y));
}
void TransformExtend::SetZ(engine::Transform& trans, float z) {
    trans.SetPosition(WithAxis(trans.position(), 2, z));
}
void TransformExtend::SetLocalPosition(engine::Transform& trans, const glm::vec3& position) {
    trans.SetLocalPosition(position);
}
void TransformExtend::SetLocalPosition(engine::Transform& trans, float x, float y, float z) {
    trans.SetLocalPosition({x, y, z});
}
void TransformExtend::SetLocalX(engine::Transform& trans, float x) {
    trans.SetLocalPosition(WithAxis(trans.localPosition(), 0, x));
}
void TransformExtend::SetLocalY(engine::Transform& trans, float y) {
    trans.SetLocalPosition(WithAxis(trans.localPosition(), 1, y));
}
void TransformExtend::SetLocalZ(engine::Transform& trans, float z) {
    trans.SetLocalPosition(WithAxis(trans.localPosition(), 2, z));
}
// Relative to the current local value: at x = 2, adding -0.5 gives 1.5. Repeated calls accumulate.
void TransformExtend::AddLocalX(engine::Transform& trans, float x) {
    SetLocalX(trans, GetLocalPosX(trans) + x);
}
void TransformExtend::AddLocalY(engine::Transform& trans, float y) {
    SetLocalY(trans, GetLocalPosY(trans) + y);
}
void TransformExtend::AddLocalZ(engine::Transform& trans, float z) {
    SetLocalZ(trans, GetLocalPosZ(trans) + z);
}

float TransformExtend::GetScaleX(const engine::Transform& trans) {
    return trans.localScale().x;
}
float TransformExtend::GetScaleY(const engine::Transform& trans) {
    return trans.localScale().y;
}
float TransformExtend::GetScaleZ(const engine::Transform& trans) {
    return trans.localScale().z;
}
// Spreads one factor over x, y and z, replacing any uneven scale.
void TransformExtend::SetScale(engine::Transform& trans, float scale) {
    trans.SetLocalScale(glm::vec3(scale));
}
void TransformExtend::SetScale(engine::Transform& trans, const glm::vec3& scale) {
    trans.SetLocalScale(scale);
}
void TransformExtend::SetScale(engine::Transform& trans, float x, float y, float z) {
    trans.SetLocalScale({x, y, z});
}
void TransformExtend::SetScaleX(engine::Transform& trans, float x) {
    trans.SetLocalScale(WithAxis(trans.localScale(), 0, x));
}
void TransformExtend::SetScaleY(engine::Transform& trans, float y) {
    trans.SetLocalScale(WithAxis(trans.localScale(), 1, y));
}
void TransformExtend::SetScaleZ(engine::Transform& trans, float z) {
    trans.SetLocalScale(WithAxis(trans.localScale(), 2, z));
}

glm::vec3 TransformExtend::GetRotation(const engine::Transform& trans) {
    return trans.eulerAngles();
}
glm::vec3 TransformExtend::GetLocalRotation(const engine::Transform& trans) {
    glm::vec3 angles = trans.localEulerAngles();
    // Folds z alone; x and y stay as the engine returns them. A z of 330 becomes -30, while
    // exactly 180 stays 180.
    if (angles.z > 180.0f) angles.z -= 360.0f;
    return angles;
}
float TransformExtend::GetRotation2D(const engine::Transform& trans) {
    return trans.eulerAngles().z;
}
// Not folded like GetLocalRotation: a tilt of -30 reads 330 here, so do not mix the two when
// comparing angles.
float TransformExtend::GetLocalRotation2D(const engine::Transform& trans) {
    return trans.localEulerAngles().z;
}
void TransformExtend::SetRotation(engine::Transform& trans, const glm::vec3& degrees) {
    trans.SetEulerAngles(degrees);
}
void TransformExtend::SetLocalRotation(engine::Transform& trans, const glm::vec3& degrees) {
    trans.SetLocalEulerAngles(degrees);
}
void TransformExtend::SetRotation2D(engine::Transform& trans, float z) {
    trans.SetEulerAngles(WithAxis(trans.eulerAngles(), 2, z));
}
void TransformExtend::SetLocalRotation2D(engine::Transform& trans, float z) {
    trans.SetLocalEulerAngles(WithAxis(trans.localEulerAngles(), 2, z));
}

void TransformExtend::SetLayer(engine::Transform& trans, int layer) {
    // Overwrites whatever layer each object had. The recursion goes as deep as the hierarchy and
    // ends at objects without children.
    trans.gameObject().SetLayer(layer);
    for (size_t i = 0; i < trans.childCount(); ++i) SetLayer(*trans.GetChild(i), layer);
}

}  // namespace game
