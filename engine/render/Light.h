#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/TypeBuilderFwd.h"

#include <vector>

namespace engine {

/// A directional light: it shines along its transform's +z, with a colour, an intensity and an
/// optional shadow. The renderer uses the brightest enabled one.
class Light : public Behaviour {
public:
    ~Light() override;
    /// Every enabled light on an active object.
    static const std::vector<Light*>& All();
    /// The light the renderer uses: the one with the highest intensity, or null.
    static Light* Sun();

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i < 0.0f ? 0.0f : i; }
    /// Whether the light casts shadows, and how dark they are (0..1).
    bool Shadows() const { return _shadows; }
    void SetShadows(bool on) { _shadows = on; }
    float ShadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float s);

    /// The fields scene and template files set.
    static void Reflect(TypeBuilder<Light>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1.0f, 0.96f, 0.9f, 1.0f};
    float _intensity = 1.0f;
    bool _shadows = false;
    float _shadowStrength = 0.6f;
    bool _listed = false;
};

/// Scene-wide light settings.
class RenderSettings {
public:
    /// Light that reaches every surface from all sides (RGB, alpha unused).
    static const Color& AmbientLight();
    static void SetAmbientLight(const Color& c);
};

}  // namespace engine
