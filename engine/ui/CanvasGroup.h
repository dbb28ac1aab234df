#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

/// Alpha and ray-cast switches applied to every graphic in its object's subtree (nested groups
/// multiply their alphas; any group that does not block makes its subtree transparent to casts).
class CanvasGroup : public Behaviour {
public:
    /// Group alpha, 0 to 1.
    float Alpha() const { return _alpha; }
    void SetAlpha(float a);
    /// Whether graphics below can be hit by pointer ray casts.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on);
    /// Whether elements below take input (kept for the game's settings; ray casts use the flag above).
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }

    static void Reflect(TypeBuilder<CanvasGroup>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _alpha = 1.0f;
    bool _blocksRaycasts = true;
    bool _interactable = true;
};

}  // namespace engine
