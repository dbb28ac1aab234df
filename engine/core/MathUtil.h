#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

/// Unclamped and clamped linear interpolation.
float LerpUnclamped(float a, float b, float t);
float Lerp(float a, float b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
/// Interpolates angles in degrees along the shorter way round.
float LerpAngle(float a, float b, float t);
/// Shortest signed difference from a to b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
float Clamp01(float v);
float Clamp(float v, float lo, float hi);
/// Where v lies between a and b, clamped to [0, 1].
float InverseLerp(float a, float b, float v);
/// Equal within a small tolerance scaled to the values.
bool Approximately(float a, float b);
bool Approximately(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-5f);
/// Moves current toward target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

/// Rotation from Euler angles in degrees: about z, then x, then y.
glm::quat EulerToQuat(const glm::vec3& degrees);
/// Euler angles in degrees (z, then x, then y) of a rotation, each in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);
/// Rotation by degrees about an axis.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
/// Spherical and normalised linear interpolation of rotations (t clamped to [0, 1]).
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat QuatLerp(const glm::quat& a, const glm::quat& b, float t);
/// Angle in degrees between two rotations.
float Angle(const glm::quat& a, const glm::quat& b);
/// Rotation that turns forward (+z) to the direction, with up as near as it can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

}  // namespace engine::math
