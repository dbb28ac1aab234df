#pragma once
#include <map>
#include <string>

/// One row of the panel table: a panel's name (also its template's and its class's) and the
/// index of the layer object that receives it.
class UIInfo {
public:
    UIInfo(std::string name, int layer) : Name(std::move(name)), Layer(layer) {}

    std::string Name;
    int Layer;
};

/// The interface's fixed configuration: the panel table and the store folders it reads.
class UIConfig {
public:
    UIConfig() = delete;

    /// The panels' names: each is its table row's, its template's and its class's.
    static constexpr const char* kStartPanel = "UIStartPanel";
    static constexpr const char* kMainPanel = "UIMainPanel";
    static constexpr const char* kSucessPanel = "UISucessPanel";
    static constexpr const char* kFailPanel = "UIFailPanel";
    static constexpr const char* kComfortSheet = "UIComfortSheet";

    /// The panel table, keyed by panel name.
    static const std::map<std::string, UIInfo, std::less<>>& UIInfos();

    inline static const std::string AtlasPath = "UI/Atlas/";
    /// Folder of the panel templates.
    inline static const std::string UIPath = "UI/Prefabs/";
    inline static const std::string UITexturePath = "UI/Texture/";
};
