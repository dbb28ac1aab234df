#include "game/world/CameraAdaptation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

GLUESORT_REGISTER_COMPONENT(CameraAdaptation, engine::Behaviour);

namespace {
constexpr float kDegrees = 57.29578f;
float TanHalf(float degrees) { return std::tan(0.5f * degrees / kDegrees); }
float FromTanHalf(float t) { return 2.0f * std::atan(t) * kDegrees; }
}  // namespace

void CameraAdaptation::Reflect(engine::TypeBuilder<CameraAdaptation>& b) {
    b.Field("_showTarget", &CameraAdaptation::_showTarget);
}

float CameraAdaptation::FieldViewFor(int width, int height) {
    const float designAspect = Width / Height;
    const float screenAspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    if (!IsWideScreen(width, height)) {
        // The angle itself is scaled, not the tangent of its half, as the layouts were tuned that way.
        return std::max(FieldOfView, designAspect / screenAspect * FieldOfView);
    }
    // A wide screen's interface is laid out on the design height, so its width in design units
    // grows with the aspect; the board may not take more of it than leaves a column each side.
    const float boardTan = BoardWidthShare * TanHalf(FieldOfView) * designAspect;
    const float screenUnits = Height * screenAspect;
    const float free = std::max(screenUnits - 2.0f * SideColumn, 1.0f);
    const float columnsTan = boardTan * Height / free;
    return std::min(FieldOfView, FromTanHalf(std::max(TanHalf(WideFieldOfView), columnsTan)));
}

void CameraAdaptation::SetShowTarget(engine::Transform* target) {
    _showTarget = target;
    _showTargetKept = false;
    MainCameraAdjust();
}

void CameraAdaptation::MainCameraAdjust() {
    _screen = {engine::Screen::Width(), engine::Screen::Height()};
    _targetFieldView = FieldViewFor(_screen.x, _screen.y);
    if (engine::Transform* target = _showTarget.Get()) {
        if (!_showTargetKept) {
            _showTargetAt = target->LocalPosition();
            _showTargetKept = true;
        }
        const float farther = std::max(1.0f, TanHalf(FieldOfView) / TanHalf(_targetFieldView));
        target->SetLocalPosition(_showTargetAt * farther);
    }
    engine::Camera* camera = engine::Camera::Main();
    // The main camera may be this object's own one that is not listed yet while the scene wakes.
    if (!camera) camera = GetComponent<engine::Camera>();
    if (!camera) return;
    camera->SetFieldOfView(_targetFieldView);
    _applied = true;
}

void CameraAdaptation::LateUpdate() {
    if (_screen != glm::ivec2(engine::Screen::Width(), engine::Screen::Height())) MainCameraAdjust();
}
