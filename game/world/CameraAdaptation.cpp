#include "game/world/CameraAdaptation.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>

GLUESORT_REGISTER_COMPONENT(CameraAdaptation, engine::Behaviour);

void CameraAdaptation::MainCameraAdjust() {
    float designAspect = Width / Height;
    float screenAspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // The angle itself is scaled, not the tangent of its half, as the layouts were tuned that way.
    _targetFieldView = std::max(FieldOfView, designAspect / screenAspect * FieldOfView);
    engine::Camera* camera = engine::Camera::Main();
    // The main camera may be this object's own one that is not listed yet while the scene wakes.
    if (!camera) camera = GetComponent<engine::Camera>();
    if (!camera) return;
    camera->SetFieldOfView(_targetFieldView);
    _applied = true;
}
