#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/vec2.hpp>

/// Moves an interface element to a place of its own on screens at least as wide as tall, where
/// the board takes the window's height and the controls stand beside it; on a portrait screen
/// the element keeps its place from the template. Follows the screen through every size change.
class UIWideLayout : public engine::Behaviour {
public:
    /// Whether the element stands at its wide place now.
    bool IsWide() const { return _wide == 1; }

    static void Reflect(engine::TypeBuilder<UIWideLayout>& b);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Apply(bool wide);
    // Buttons are left their size, which the larger-text option scales.
    bool Sized() const { return _size.x > 0.0f && _size.y > 0.0f; }

    glm::vec2 _anchor{0.0f};    // the anchor (both corners) on a wide screen
    glm::vec2 _position{0.0f};  // the anchored position there
    glm::vec2 _size{0.0f};      // the size there, for an element that is not a button; zero keeps it
    glm::vec2 _portraitAnchorMin{0.0f}, _portraitAnchorMax{0.0f}, _portraitPosition{0.0f}, _portraitSize{0.0f};
    int _wide = -1;  // unknown until the first look at the screen
};
