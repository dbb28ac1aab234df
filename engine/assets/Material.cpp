#include "engine/assets/Material.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Texture.h"
#include "engine/core/FieldJson.h"

namespace engine {

Color Material::GetColor(std::string_view name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color::White() : it->second;
}

float Material::GetFloat(std::string_view name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

// Tests for the key and not the value, so a texture property holding null counts as present.
bool Material::HasProperty(std::string_view name) const {
    return _colors.count(name) || _floats.count(name) || _textures.count(name);
}

// The maps are copied, so setting a property on the clone leaves the source alone, but both point
// to the same Texture objects.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(_shader);
    m->_colors = _colors;
    m->_floats = _floats;
    m->_textures = _textures;
    m->SetName(Name());
    return m;
}

std::shared_ptr<Asset> Material::LoadFrom(AssetStore& store, const AssetFile& file) {
    nlohmann::json doc;
    if (!ReadJsonAsset(store, file, doc)) return nullptr;
    AssetJsonReader r(file, doc);
    if (!r.IsObject()) return nullptr;
    auto m = std::make_shared<Material>(r.String("shader", "Standard"));
    if (const auto* colors = r.Get("colors")) {
        if (!colors->is_object()) r.Error("colors", "expected an object of colour properties");
        else
            for (auto& [name, value] : colors->items()) {
                Color c;
                if (JsonToColor(value, c)) m->SetColor(name, c);
                else r.Error("colors." + name, "expected [r, g, b(, a)] from 0 to 1 or \"#RRGGBB\"");
            }
    }
    if (const auto* floats = r.Get("floats")) {
        if (!floats->is_object()) r.Error("floats", "expected an object of float properties");
        else
            for (auto& [name, value] : floats->items()) {
                if (float f = 0.0f; JsonToNumber(value, f)) m->SetFloat(name, f);
                else r.Error("floats." + name, "expected a number");
            }
    }
    auto texture = [&](const std::string& key, const std::string& prop, const nlohmann::json& value) {
        if (!value.is_string()) {
            r.Error(key, "expected a texture path");
            return;
        }
        auto t = store.Load<Texture>(value.get<std::string>());
        if (!t) r.Error(key, fmt::format("no texture at \"{}\"", value.get<std::string>()));
        m->SetTexture(prop, std::move(t));
    };
    if (const auto* main = r.Get("texture")) texture("texture", "_MainTex", *main);
    if (const auto* textures = r.Get("textures")) {
        if (!textures->is_object()) r.Error("textures", "expected an object of texture paths");
        else
            for (auto& [name, value] : textures->items()) texture("textures." + name, name, value);
    }
    return m;
}

}  // namespace engine
