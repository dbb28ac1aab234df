#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

void DestroyImmediate(Object* object);

namespace detail {
/// Bumped by every placement change of any transform and every layer change of any object.
inline uint64_t g_sceneEditStamp = 0;
}  // namespace detail

/// Changes whenever some transform moved or some object changed layer; observers that mirror
/// placements (physics) compare it to skip scanning their objects when nothing changed.
inline uint64_t SceneEditStamp() { return detail::g_sceneEditStamp; }

/// Which frame an operation is expressed in.
enum class Space { Self, World };

/// Position, rotation and scale of an object, relative to its parent. Left-handed, y up, z forward.
class Transform : public Component {
public:
    Transform() = default;

    /// Local placement relative to the parent.
    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);
    /// Local rotation as Euler angles in degrees (z, then x, then y), each in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    /// Sets local position and rotation together.
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    /// World placement.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    /// World scale as far as a scale vector can say it.
    glm::vec3 LossyScale() const;

    /// Unit axes of the object in world space.
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    /// Turns about an axis by degrees; the axis is in local (Self) or world space.
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    /// Turns by Euler angles in degrees.
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns so that forward points at the target.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    /// Moves by a vector in local or world space.
    void Translate(const glm::vec3& delta, Space space = Space::Self);

    /// Point, direction and vector conversions between local and world space.
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;
    /// Matrices between local and world space.
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    /// Parent, root and children.
    Transform* Parent() const;
    /// Re-parents; with worldPositionStays the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// Re-parents many at once, as SetParent on each in turn would, in one pass over each old
    /// sibling list; every one is in place before any hears of its move.
    static void SetParentOfMany(std::span<Transform* const> children, Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const;
    Transform* GetChild(int index) const;
    bool IsChildOf(const Transform* ancestor) const;
    /// Finds a descendant by a relative path of names such as "A/B".
    Transform* Find(std::string_view path) const;
    /// Position among the siblings (or among the scene's roots).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Detaches every child to the scene root.
    void DetachChildren();

    /// Increases whenever this transform's world placement may have changed.
    uint64_t Version() const;

    /// Where the renderer draws the object: its world matrix, or, while the last physics step's
    /// pose still stands, the pose between the step's start and end that matches the frame's time.
    glm::mat4 RenderMatrix() const;
    /// Render only: the world pose this transform had before the physics step `step` placed it. It
    /// changes nothing the game reads; moving the transform otherwise, or a later step that leaves
    /// it alone, ends the blend.
    void SetStepStart(const glm::vec3& position, const glm::quat& rotation, uint64_t step);

protected:
    /// Called after the world placement of this transform (or an ancestor) changed.
    virtual void OnTransformChanged() {}
    /// Called after the parent changed.
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    friend void DestroyImmediate(Object*);
    void MarkDirty();
    void CopyFrom(const Transform& other);

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    // World placement, worked out again only after this or an ancestor changed.
    void UpdateWorld() const;
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _lossyScale{1.0f};
    mutable bool _dirty = true;
    uint64_t _version = 1;
    // The pose before the last physics step, for drawing between steps; live while the version
    // and the step count are the ones it was set at.
    glm::vec3 _stepStartPosition{0.0f};
    glm::quat _stepStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t _stepVersion = 0;
    uint64_t _stepCount = 0;
};

}  // namespace engine
