#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

#include <glm/vec2.hpp>

#include <memory>

namespace engine {

template <class T>
class TypeBuilder;
class Canvas;
class Material;
class RectTransform;
class Texture;
struct UIMesh;

/// Base of everything a canvas draws and ray casts: a colour, an optional material and a switch
/// that makes it a target of pointer ray casts. Adding one gives the object a rect transform.
class Graphic : public Behaviour {
public:
    /// Tint (white by default).
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    /// Whether pointer ray casts can hit this graphic.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    /// A material: its "_Color" tints the graphic and its "_MainTex" stands in for a missing texture.
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> m) { _material = std::move(m); }
    /// The colour the graphic draws with: its tint times its material's "_Color".
    Color DrawColor() const;
    /// The material's "_MainTex" when it has pixels, else null; a graphic's own texture comes first.
    const Texture* MaterialTexture() const;

    /// The element's rect transform (null only before Awake on an object that has none).
    RectTransform* GetRectTransform() const;
    /// The nearest canvas above (or on) this object.
    Canvas* GetCanvas() const;

    /// Adds this graphic's quads to a mesh; alpha is the product of the canvas groups above it.
    virtual void Populate(UIMesh& mesh, float alpha) = 0;

    static void Reflect(TypeBuilder<Graphic>& b);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Color _color;
    bool _raycastTarget = true;
    std::shared_ptr<Material> _material;
};

}  // namespace engine
