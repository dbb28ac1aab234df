#pragma once
#include "engine/core/EngineConstants.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The store's ProjectSettings.json: layer names, tags, which layers collide, gravity, the fixed
/// step, the design resolution and the first scene.
class ProjectSettings {
public:
    /// Defaults: only "Default" on layer 0, tags "Untagged" and "MainCamera", every layer colliding.
    ProjectSettings();

    /// Reads the JSON text; problems are logged under the file name and added to `problems`.
    static ProjectSettings Parse(std::string_view text, const std::string& fileName, std::vector<std::string>* problems);
    /// The settings the running program uses (the current store's, or the defaults).
    static const ProjectSettings& Current();
    /// Makes settings current (the store does this when it opens).
    static void SetCurrent(const ProjectSettings& settings);

    /// Layer index of a name, or -1.
    int NameToLayer(std::string_view name) const;
    /// Name of a layer, or "" when unnamed or out of range.
    const std::string& LayerToName(int layer) const;
    /// Bit mask of the named layers; unknown names add nothing.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    /// True when the tag is declared ("Untagged" always is).
    bool HasTag(std::string_view tag) const;
    const std::vector<std::string>& Tags() const { return _tags; }
    /// Whether bodies on the two layers collide.
    bool LayersCollide(int a, int b) const;
    /// Bit mask of the layers that collide with a layer.
    uint32_t CollisionMask(int layer) const;
    void SetLayersCollide(int a, int b, bool collide);

    glm::vec3 Gravity{0.0f, -9.81f, 0.0f};
    float FixedStep = kDefaultFixedStep;
    glm::ivec2 DesignResolution{750, 1334};
    std::string FirstScene = "Main";

private:
    std::array<std::string, kLayerCount> _layers;
    std::vector<std::string> _tags;
    std::array<uint32_t, kLayerCount> _collide{};
};

}  // namespace engine
