#pragma once
#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>

/// Remembers where the camera stands and moves it back and forth along its view.
class CameraMgr : public engine::Behaviour {
public:
    /// Moves the camera distance units backwards along its view, linearly over duration seconds.
    void FadeIn(float distance, float duration);
    /// Puts the camera back where it stood when the component was created; a running move goes on.
    void ResetPos();

    /// The camera's world position at creation.
    const glm::vec3& CameraOriginPos() const { return _cameraOriginPos; }

protected:
    void Awake() override;

private:
    glm::vec3 _cameraOriginPos{0.0f};
};
