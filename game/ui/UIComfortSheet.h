#pragma once
#include "game/ui/UIBase.h"

#include "engine/core/Object.h"

#include <array>
#include <string>

namespace engine {
class Text;
}

/// The comfort settings sheet, opened from the start and the level panel: hold-free collecting,
/// reduced motion, larger text and buttons, and the frame cap, each a switch whose label says
/// its state; every change is stored at once.
class UIComfortSheet : public UIBase {
public:
    void OnInit() override;
    void OnOpen(const UIArgs& objs) override;

    /// The label of each switch as shown now.
    std::string LabelOf(const char* row) const;

    /// Names of the switch rows below "Active/Card".
    static constexpr std::array<const char*, 4> Rows{"HoldFree", "ReducedMotion", "LargeText", "FrameCap"};

private:
    void Flip(size_t row);
    void ShowLabels();

    std::array<engine::Ref<engine::Text>, 4> _labels;
};
