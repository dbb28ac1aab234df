#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

#include <string>

/// A button the panels carry for the comfort options: "Restart" starts the level again as the
/// fail panel's retry does, "Settings" opens the comfort settings sheet. It takes its own clicks,
/// with the panels' pressed look.
class UIComfortButton : public engine::Behaviour {
public:
    const std::string& Action() const { return _action; }
    /// What a click does now.
    void Click();

    static void Reflect(engine::TypeBuilder<UIComfortButton>& b);

    /// Whether the restart button can act now (a level in play, or lost); it is drawn faded when not.
    static bool RestartAvailable();

protected:
    void Awake() override;
    void Update() override;

private:
    std::string _action;
};
