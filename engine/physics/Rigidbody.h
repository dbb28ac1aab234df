#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/vec3.hpp>

namespace engine {

class PhysicsWorld;
namespace detail {
struct PhysicsBody;
}

/// How AddForce applies its vector.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

/// Makes the colliders of its object a moving body. A kinematic body follows its transform (also
/// when a parent moves it); a dynamic body writes its pose back to the transform after each step.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// Linear and angular damping per second (0 = none).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool on);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool on);
    /// Whether the renderer draws the body between its last two physics steps, so that it moves
    /// evenly on displays faster than the step rate; the physics itself is not touched.
    bool Interpolate() const { return _interpolate; }
    void SetInterpolate(bool on) { _interpolate = on; }

    /// World-space velocity in units per second.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    /// World-space angular velocity in radians per second.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    /// Adds a force (or impulse, velocity change, acceleration) at the centre of mass.
    void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);

    /// True when the body has fallen asleep (or is not simulated).
    bool IsSleeping() const;
    /// Puts the body to sleep until something wakes it.
    void Sleep();
    /// Wakes the body.
    void WakeUp();
    /// World position of the body as the physics sees it.
    glm::vec3 Position() const;

    /// Serialised fields for scene and template files.
    static void Reflect(TypeBuilder<Rigidbody>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void PropertiesChanged();
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _interpolate = false;
    // Velocities set before the body joined the world, applied when it does.
    glm::vec3 _pendingVelocity{0.0f};
    glm::vec3 _pendingAngularVelocity{0.0f};
    detail::PhysicsBody* _body = nullptr;
};

}  // namespace engine
