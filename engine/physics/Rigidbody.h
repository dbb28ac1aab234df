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
    /// Wakes the body; a settled body moves again (and may settle again later).
    void WakeUp();
    /// Whether the body settles: once it has stayed slower than its sleeping speeds for the settling
    /// time of the physics settings, and no dynamic body it touches is still moving (one that does
    /// not settle always counts as moving), it is held still where it lies, as if kinematic, until
    /// WakeUp, SetSettles(false) or a move of its transform lets it go. Unlike sleep, nothing that
    /// touches it wakes it, and it costs no more than a kinematic body asleep. For debris and
    /// decoration that, once down, need not move again.
    bool Settles() const { return _settles; }
    void SetSettles(bool on);
    /// True while the body is held still by settling.
    bool IsSettled() const { return _settled; }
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
    void LetGo();
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _interpolate = false;
    bool _settles = false;
    bool _settled = false;
    // Velocities set before the body joined the world, applied when it does.
    glm::vec3 _pendingVelocity{0.0f};
    glm::vec3 _pendingAngularVelocity{0.0f};
    detail::PhysicsBody* _body = nullptr;
};

}  // namespace engine
