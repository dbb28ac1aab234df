#pragma once
#include <string_view>

namespace engine::shaders {

// Bodies only: ShaderProgram puts the #version header in front, so every source must stay
// inside what both GLSL 330 core and GLSL ES 300 accept. Vertex inputs sit at the SLOT_* defines
// of that header (VertexSlot).

/// Instanced mesh vertex stage: per-vertex position/normal/uv, per-instance model matrix.
extern const std::string_view MeshVertex;
/// Soft lit look (wrapped diffuse, small Blinn-Phong highlight, rim) with an optional shadow map.
extern const std::string_view LitFragment;
/// Colour times texture, no light.
extern const std::string_view UnlitFragment;
/// Depth-only pass from the light, for the shadow map.
extern const std::string_view ShadowVertex;
extern const std::string_view ShadowFragment;
/// Instanced textured quads (sprites, particles): model matrix, colour and uv rectangle per instance.
extern const std::string_view QuadVertex;
extern const std::string_view QuadFragment;

}  // namespace engine::shaders
