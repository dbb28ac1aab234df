#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

#include <memory>

namespace engine {

class Material;

/// Base of everything the renderer draws: a material, a sorting order and shadow switches.
class Renderer : public Behaviour {
public:
    /// The shared material: changing it changes every renderer that shares it.
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own material: on first use a copy of the shared one is made and used from
    /// then on, so changing it changes only this renderer.
    std::shared_ptr<Material> GetMaterial();
    /// Gives this renderer a material of its own (it counts as an instance).
    void SetMaterial(std::shared_ptr<Material> material);
    /// True once this renderer draws with a material of its own.
    bool HasInstanceMaterial() const { return _instanced; }

    /// Among transparent things, lower orders draw first (further back).
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    /// Whether the renderer casts and receives the light's shadow.
    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool on) { _castShadows = on; }
    bool ReceiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool on) { _receiveShadows = on; }

    /// The fields every kind of renderer reads from scene and template files.
    static void Reflect(TypeBuilder<Renderer>& b);

protected:
    // Only the concrete renderers are made; a bare one would draw nothing.
    Renderer() = default;

private:
    std::shared_ptr<Material> _material;
    bool _instanced = false;
    int _sortingOrder = 0;
    bool _castShadows = true;
    bool _receiveShadows = true;
};

}  // namespace engine
