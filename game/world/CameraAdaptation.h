#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

/// Widens the main camera's field of view on screens narrower than the portrait design layout.
/// On screens at least as wide as tall it narrows the view instead, so that the board takes the
/// window's height with the controls beside it rather than floating small in the middle.
class CameraAdaptation : public engine::Behaviour {
public:
    /// The design layout in pixels.
    inline static float Width = 750.0f;
    inline static float Height = 1334.0f;
    /// Vertical field of view in degrees at the design aspect.
    inline static float FieldOfView = 60.0f;
    /// Vertical field of view in degrees at which the largest board fills a wide screen's height
    /// below the level panel's top row.
    inline static float WideFieldOfView = 46.0f;
    /// Design units kept free beside the board on each side of a wide screen, for the controls.
    inline static float SideColumn = 250.0f;
    /// The share of the design screen's width the widest board takes at the design field of view.
    inline static float BoardWidthShare = 0.86f;

    /// Whether a screen of this many pixels gets the wide layout: at least as wide as tall.
    static bool IsWideScreen(int width, int height) { return width >= height && height > 0; }
    /// The vertical field of view for a screen of this many pixels.
    static float FieldViewFor(int width, int height);

    /// The vertical field of view chosen for this screen.
    float TargetFieldView() const { return _targetFieldView; }

    /// The win show's target, before the camera (scene data).
    void SetShowTarget(engine::Transform* target);

    /// Computes TargetFieldView from the screen's aspect and gives it to the main camera.
    void MainCameraAdjust();

    static void Reflect(engine::TypeBuilder<CameraAdaptation>& b);

protected:
    void Awake() override { MainCameraAdjust(); }
    /// A scene may list the camera after this component; it is there by the first frame.
    void Start() override {
        if (!_applied) MainCameraAdjust();
    }
    /// The window may change size at any time (a resize, fullscreen entered or left).
    void LateUpdate() override;

private:
    float _targetFieldView = 60.0f;
    bool _applied = false;
    glm::ivec2 _screen{0, 0};
    // Where the win show brings the board, before the camera: moved away as the view narrows, so
    // that the board in the show takes the same share of the screen as at the design angle.
    engine::Ref<engine::Transform> _showTarget;
    glm::vec3 _showTargetAt{0.0f};
    bool _showTargetKept = false;
};
