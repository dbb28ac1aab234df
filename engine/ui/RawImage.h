#pragma once
#include "engine/ui/Graphic.h"

#include <glm/vec4.hpp>

#include <memory>

namespace engine {

class Texture;

/// A whole texture (or a uv rectangle of it) stretched over the element's rectangle.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> t) { _texture = std::move(t); }
    /// The part of the texture shown: x, y, width, height in 0..1 (all of it by default).
    const glm::vec4& UvRect() const { return _uvRect; }
    void SetUvRect(const glm::vec4& r) { _uvRect = r; }

    void Populate(UIMesh& mesh, float alpha) override;
    static void Reflect(TypeBuilder<RawImage>& b);

private:
    std::shared_ptr<Texture> _texture;
    glm::vec4 _uvRect{0, 0, 1, 1};
};

}  // namespace engine
