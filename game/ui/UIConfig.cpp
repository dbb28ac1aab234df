#include "game/ui/UIConfig.h"

const std::map<std::string, UIInfo, std::less<>>& UIConfig::UIInfos() {
    // Layer 0 stays free; the two result panels share the top layer. The comfort sheet sits on the
    // level panel's layer, whose elements keep presses from the board.
    static const std::map<std::string, UIInfo, std::less<>> infos = [] {
        std::map<std::string, UIInfo, std::less<>> m;
        for (const UIInfo& info : {UIInfo(kStartPanel, 1), UIInfo(kMainPanel, 2), UIInfo(kSucessPanel, 3),
                                   UIInfo(kFailPanel, 3), UIInfo(kComfortSheet, 2)})
            m.emplace(info.Name, info);
        return m;
    }();
    return infos;
}
