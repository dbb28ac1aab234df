#pragma once
#include "engine/core/Color.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Material;
class Texture;
class GlyphAtlas;

/// What a quad samples: a texture asset, a glyph atlas, or neither (plain colour).
struct UITextureRef {
    const Texture* texture = nullptr;
    GlyphAtlas* atlas = nullptr;
    bool operator==(const UITextureRef&) const = default;
};

/// One corner of an interface quad, in world space.
struct UIVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

/// A run of quads that share a texture and a shader, drawn with one call.
struct UIBatch {
    UITextureRef texture;
    const Material* shaderMaterial = nullptr;  ///< the material whose own shader draws the run, or null
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

/// The quads of one canvas in draw order, merged into batches where the texture repeats.
struct UIMesh {
    std::vector<UIVertex> vertices;  ///< six per quad (two triangles)
    std::vector<UIBatch> batches;
    /// The material with an interface shader of its own ("UI/..."), for the quads added next.
    const Material* shaderMaterial = nullptr;

    void Clear() {
        vertices.clear();
        batches.clear();
        shaderMaterial = nullptr;
    }
    /// A quad over a local rectangle of an element, placed by its local-to-world matrix.
    /// uv is (u0, v0, u1, v1); colour alpha already includes canvas groups.
    void AddQuad(const glm::mat4& localToWorld, const glm::vec2& min, const glm::vec2& max, const glm::vec4& uv,
                 const glm::vec4& color, const UITextureRef& texture) {
        const glm::vec3 p00(localToWorld * glm::vec4(min.x, min.y, 0, 1));
        const glm::vec3 p01(localToWorld * glm::vec4(min.x, max.y, 0, 1));
        const glm::vec3 p11(localToWorld * glm::vec4(max.x, max.y, 0, 1));
        const glm::vec3 p10(localToWorld * glm::vec4(max.x, min.y, 0, 1));
        if (batches.empty() || !(batches.back().texture == texture) || batches.back().shaderMaterial != shaderMaterial)
            batches.push_back({texture, shaderMaterial, static_cast<uint32_t>(vertices.size()), 0});
        vertices.push_back({p00, {uv.x, uv.y}, color});
        vertices.push_back({p10, {uv.z, uv.y}, color});
        vertices.push_back({p11, {uv.z, uv.w}, color});
        vertices.push_back({p00, {uv.x, uv.y}, color});
        vertices.push_back({p11, {uv.z, uv.w}, color});
        vertices.push_back({p01, {uv.x, uv.w}, color});
        batches.back().vertexCount += 6;
    }
};

/// A colour with alpha scaled, as a vec4 for vertices.
inline glm::vec4 ToVec4(const Color& c, float alphaScale) { return {c.r, c.g, c.b, c.a * alphaScale}; }

}  // namespace engine
