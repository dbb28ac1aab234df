#pragma once
#include "engine/core/Behaviour.h"

/// Widens the main camera's field of view on screens narrower than the portrait design layout.
class CameraAdaptation : public engine::Behaviour {
public:
    /// The design layout in pixels.
    inline static float Width = 750.0f;
    inline static float Height = 1334.0f;
    /// Vertical field of view in degrees at the design aspect.
    inline static float FieldOfView = 60.0f;

    /// The vertical field of view chosen for this screen.
    float TargetFieldView() const { return _targetFieldView; }

    /// Computes TargetFieldView from the screen's aspect and gives it to the main camera.
    void MainCameraAdjust();

protected:
    void Awake() override { MainCameraAdjust(); }
    /// A scene may list the camera after this component; it is there by the first frame.
    void Start() override {
        if (!_applied) MainCameraAdjust();
    }

private:
    float _targetFieldView = 60.0f;
    bool _applied = false;
};
