#pragma once
#include "engine/ui/Text.h"

#include <string>
#include <vector>

/// The interface's text: the engine's text with numbers, line breaks and the id of the text last set.
class UIText : public engine::Text {
public:
    std::string curStrId;

    void SetEmpty() { SetText(std::string()); }
    /// Remembers the id; the shown text stays.
    void SetText(const std::string& id, const std::string& connectStr);
    void SetFormatText(const std::string& id, const std::vector<std::string>& conStr);
    void SetFormatText(const std::string& id, const std::string& conStr1, const std::string& constr2);
    /// The number in decimal, in the font "Avenir" (isChange) or "number_02".
    void SetNumText(int data, bool isChange);
    void SetNumText(int data);
    /// The text with every backslash-n turned into a line feed.
    void SetNumText(const std::string& data);
    void SetFont() {}

    using engine::Text::SetText;
    static void Reflect(engine::TypeBuilder<UIText>&) {}
};
