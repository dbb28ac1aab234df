#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Color.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AssetStore;
struct AssetFile;
class Texture;

/// A shader name and its named properties: colours ("_Color"), floats and textures ("_MainTex").
class Material : public Asset {
public:
    Material() = default;
    /// A material of the named shader with no properties.
    explicit Material(std::string shader) : _shader(std::move(shader)) {}

    const std::string& Shader() const { return _shader; }
    void SetShader(std::string shader) { _shader = std::move(shader); }

    /// The colour property, or white when absent.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& c) { _colors[std::string(name)] = c; }
    /// The main colour, "_Color".
    Color MainColor() const { return GetColor("_Color"); }
    /// The float property, or 0 when absent.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float v) { _floats[std::string(name)] = v; }
    /// The texture property, or null when absent.
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { _textures[std::string(name)] = std::move(t); }
    /// The main texture, "_MainTex".
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    /// True when a colour, float or texture property of the name is set.
    bool HasProperty(std::string_view name) const;

    const std::map<std::string, Color, std::less<>>& Colors() const { return _colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() const { return _textures; }

    /// A copy with the same shader and properties (renderers that change their own colour use one).
    std::shared_ptr<Material> Clone() const;

    /// Store loader for .mat.json:
    /// {"shader": name, "colors": {"_Color": [r, g, b, a] | "#RRGGBB"}, "floats": {...}, "textures": {"_MainTex": path}}
    /// ("texture": path is short for the main texture).
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    std::string _shader = "Standard";
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
};

}  // namespace engine
