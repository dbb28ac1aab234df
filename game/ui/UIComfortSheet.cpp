#include "game/ui/UIComfortSheet.h"

#include "game/data/ComfortSettings.h"
#include "game/helpers/HelperFunc.h"
#include "game/ui/ComfortMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/FramePacing.h"
#include "engine/ui/Text.h"

#include <iterator>

GLUESORT_REGISTER_COMPONENT(UIComfortSheet, UIBase);

namespace {

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

std::string CapName(int cap) { return cap == 0 ? "NONE" : std::to_string(cap) + " FPS"; }

// The cap after this one in the offered order: none, 60, 30, none.
int NextCap(int cap) {
    const auto& caps = engine::FramePacing::kCaps;
    for (size_t i = 0; i < std::size(caps); ++i)
        if (caps[i] == cap) return caps[(i + 1) % std::size(caps)];
    // A cap outside the offered list starts the cycle again at its first entry.
    return caps[0];
}

}  // namespace

void UIComfortSheet::OnInit() {
    engine::GameObject* card = HelperFunc::FindGo(GetGameObject(), "Active/Card");
    engine::Ref<UIComfortSheet> self(this);
    for (size_t i = 0; i < Rows.size(); ++i) {
        engine::GameObject* row = card ? HelperFunc::FindGo(card, Rows[i]) : nullptr;
        _labels[i] = row ? HelperFunc::FindComponent<engine::Text>(row, "Text") : nullptr;
        AddClickEvent(
            row,
            [self, i](engine::GameObject*) {
                if (UIComfortSheet* sheet = self.Get()) sheet->Flip(i);
            },
            true, false, kClickAudioId);
    }
    AddClickEvent(
        card ? HelperFunc::FindGo(card, "Done") : nullptr,
        [self](engine::GameObject*) {
            if (UIComfortSheet* sheet = self.Get()) sheet->OnClose();
        },
        true, false, kClickAudioId);
}

void UIComfortSheet::OnOpen(const UIArgs& objs) {
    UIBase::OnOpen(objs);
    ShowLabels();
}

// Rows 0 and 2 also apply the change to the panels; rows 1 and 3 only store it. An unknown row
// leaves settings and labels untouched.
void UIComfortSheet::Flip(size_t row) {
    switch (row) {
        case 0:
            ComfortSettings::SetHoldFree(!ComfortSettings::HoldFree());
            ComfortMgr::ApplyToPanels();
            break;
        case 1: ComfortSettings::SetReducedMotion(!ComfortSettings::ReducedMotion()); break;
        case 2:
            ComfortSettings::SetLargeText(!ComfortSettings::LargeText());
            ComfortMgr::ApplyToPanels();
            break;
        case 3: ComfortSettings::SetFrameCap(NextCap(ComfortSettings::FrameCap())); break;
        default: return;
    }
    ShowLabels();
}

void UIComfortSheet::ShowLabels() {
    const std::string texts[4] = {
        "TAP TO COLLECT: " + OnOff(ComfortSettings::HoldFree()), "REDUCED MOTION: " + OnOff(ComfortSettings::ReducedMotion()),
        "LARGER TEXT: " + OnOff(ComfortSettings::LargeText()), "FRAME CAP: " + CapName(ComfortSettings::FrameCap())};
    for (size_t i = 0; i < _labels.size(); ++i)
        if (engine::Text* label = _labels[i].Get()) label->SetText(texts[i]);
}

// Compares names by content, so row may come from any buffer but must not be null. An unknown name
// or a missing label gives an empty string.
std::string UIComfortSheet::LabelOf(const char* row) const {
    for (size_t i = 0; i < Rows.size(); ++i)
        if (std::string_view(Rows[i]) == row)
            if (const engine::Text* label = _labels[i].Get()) return label->GetText();
    return {};
}
