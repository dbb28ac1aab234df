/*
 * Keeps the list of enabled lights, from which Sun picks the brightest, and one ambient colour
 * shared by the whole program. Lights enter and leave the list in OnEnable and OnDisable, and the
 * destructor removes one that is still listed.
 */
#include "engine/render/Light.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace engine {

GLUESORT_REGISTER_COMPONENT(::engine::Light, Behaviour);

void Light::Reflect(TypeBuilder<Light>& b) {
    b.Property("_color", &Light::GetColor, &Light::SetColor);
    b.Property("_intensity", &Light::Intensity, &Light::SetIntensity);
    b.Property("_shadows", &Light::Shadows, &Light::SetShadows);
    b.Property("_shadowStrength", &Light::ShadowStrength, &Light::SetShadowStrength);
}

namespace {
std::vector<Light*>& Registry() {
    // Never destroyed, so components torn down during exit still find it.
    static auto* all = new std::vector<Light*>();
    return *all;
}
Color g_ambient{0.42f, 0.44f, 0.50f, 1.0f};
}  // namespace

Light::~Light() {
    if (_listed) std::erase(Registry(), this);
}

const std::vector<Light*>& Light::All() { return Registry(); }

// Scans the list on each call, so intensity changes count at once. The strict comparison lets the
// earliest enabled light win a tie: intensities 1, 2, 2 give the second.
Light* Light::Sun() {
    Light* best = nullptr;
    for (Light* l : Registry())
        if (best == nullptr || l->_intensity > best->_intensity) best = l;
    return best;
}

void Light::SetShadowStrength(float s) { _shadowStrength = std::clamp(s, 0.0f, 1.0f); }

void Light::OnEnable() {
    if (!_listed) Registry().push_back(this);
    _listed = true;
}

void Light::OnDisable() {
    if (_listed) std::erase(Registry(), this);
    _listed = false;
}

const Color& RenderSettings::AmbientLight() { return g_ambient; }
void RenderSettings::SetAmbientLight(const Color& c) { g_ambient = c; }

}  // namespace engine
