#pragma once
// Finding the game's interface elements on the screen and tapping them, as a finger would.
#include "helpers/HelperFunc.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Camera.h"

#include <glm/vec2.hpp>

/// Where an interface element shows on the screen; (-1, -1) without the element or the camera.
inline glm::vec2 ScreenPointOfElement(engine::GameObject* element) {
    engine::Camera* camera = UIManager::Instance() ? UIManager::Instance()->UICamera() : nullptr;
    if (!element || !camera) return {-1.0f, -1.0f};
    glm::vec3 p = camera->WorldToScreenPoint(element->GetTransform()->Position());
    return {p.x, p.y};
}

/// The object at path below a loaded panel, or null.
inline engine::GameObject* PanelPartOf(const char* panel, const char* path) {
    UIBase* ui = UIManager::Instance() ? UIManager::Instance()->GetPanelTrans(panel) : nullptr;
    return ui ? HelperFunc::FindGo(ui->GetGameObject(), path) : nullptr;
}

/// A finger lands and lifts one frame later.
inline void TapOn(engine::HeadlessHost& host, glm::vec2 at) {
    host.Press(at.x, at.y);
    host.Step();
    host.Release(at.x, at.y);
    host.Step();
}
