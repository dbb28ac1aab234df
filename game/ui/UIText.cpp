/*
 * Splits text setting in two: the id setters only record curStrId, while the number setters change
 * what is shown, all ending in the string overload that converts line breaks.
 */
#include "game/ui/UIText.h"

#include "game/ui/AtlasManager.h"

#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_COMPONENT(UIText, engine::Text);

namespace {
std::string WithLineBreaks(std::string text) {
    // The two characters shrink to one and the search resumes behind it: in a\nb the match at 1 is
    // replaced and the next search starts at 2.
    for (size_t at = 0; (at = text.find("\\n", at)) != std::string::npos;) text.replace(at, 2, "\n"), ++at;
    return text;
}
}  // namespace

void UIText::SetText(const std::string& id, const std::string&) { curStrId = id; }
void UIText::SetFormatText(const std::string& id, const std::vector<std::string>&) { curStrId = id; }
void UIText::SetFormatText(const std::string& id, const std::string&, const std::string&) { curStrId = id; }

void UIText::SetNumText(int data, bool isChange) {
    engine::Text::SetFont(AtlasManager::GetFont(isChange ? "Avenir" : "number_02"));
    SetNumText(data);
}

void UIText::SetNumText(int data) { SetNumText(std::to_string(data)); }

void UIText::SetNumText(const std::string& data) { engine::Text::SetText(WithLineBreaks(data)); }
