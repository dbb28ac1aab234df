#include "engine/render/Shaders.h"

namespace engine::shaders {

// The four instance attributes are the columns of the model matrix, so their lengths give the
// object's scale per axis. For a pattern, with x scale 4 and _PatternScale 0.5, positions -0.5 and
// 0.5 give u -1 and 1: two repeats over four units. Doubling the scale doubles the repeats instead
// of stretching them. vShadowPos must use the same light matrix as the shadow pass.
const std::string_view MeshVertex = R"(
layout(location = SLOT_POSITION) in vec3 aPosition;
layout(location = SLOT_NORMAL) in vec3 aNormal;
layout(location = SLOT_UV) in vec2 aUV;
layout(location = SLOT_MODEL0) in vec4 iModel0;
layout(location = SLOT_MODEL1) in vec4 iModel1;
layout(location = SLOT_MODEL2) in vec4 iModel2;
layout(location = SLOT_MODEL3) in vec4 iModel3;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float _PatternScale;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUV;
out vec4 vShadowPos;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix is the inverse transpose up to a positive scale, which the
    // normalisation removes; it keeps normals right under non-uniform scale without inverse().
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cof * aNormal;
    vWorld = world.xyz;
    // A pattern material tiles its texture over the object's top at a fixed density per unit
    // of the object's own size, so patches of any size share one look and it moves with them.
    if (_PatternScale > 0.0) {
        vec3 size = vec3(length(m[0]), length(m[1]), length(m[2]));
        vUV = aPosition.xz * size.xz * _PatternScale;
    } else {
        vUV = aUV;
    }
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// uLightDir points away from the light and must have unit length, as it is not normalised here.
// ShadowFactor averages nine depth comparisons, so uShadowMap needs its compare mode on; with 3 of
// 9 lit and strength 0.6 it returns 0.6. Points outside the map count as lit. The bias grows from
// 0.0008 facing the light to 0.0025 edge-on, against surfaces shadowing themselves. Diffuse is
// still about 0.17 where ndl is 0, while step() cuts the highlight below that. Shadow dims diffuse
// and highlight, but not ambient or rim.
const std::string_view LitFragment = R"(
precision highp sampler2DShadow;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUV;
in vec4 vShadowPos;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2DShadow uShadowMap;
uniform float _Glossiness;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float _PatternScale;
// Tiled coordinates wrap by hand (textures clamp at their edges); the gradients of the unwrapped
// coordinates keep the mipmap choice smooth across the wrap.
vec4 MainTexel(vec2 uv) {
    if (_PatternScale > 0.0) return textureGrad(_MainTex, fract(uv), dFdx(uv), dFdy(uv));
    return texture(_MainTex, uv);
}
layout(location = 0) out vec4 fragColor;

float ShadowFactor(vec3 n) {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, -uLightDir)), 0.0008);
    float ref = p.z - bias;
    float lit = 0.0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(dx), float(dy)) * uShadowTexel, ref));
    lit /= 9.0;
    return mix(1.0, lit, uShadowStrength);
}

void main() {
    vec4 albedo = _Color * MainTexel(vUV);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorld);
    // Wrapped, smoothed diffuse: the dark side of a small ball stays readable instead of black.
    float ndl = dot(n, l);
    float diffuse = smoothstep(-0.35, 1.0, ndl);
    vec3 h = normalize(l + v);
    float gloss = clamp(_Glossiness, 0.0, 1.0);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * (0.1 + 0.5 * gloss) * step(0.0, ndl);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.15;
    float shadow = ShadowFactor(n);
    // 0.7 keeps a fully lit white surface from clipping on top of the ambient light.
    vec3 body = albedo.rgb * (uAmbient + uLightColor * (0.7 * diffuse * shadow));
    vec3 highlight = uLightColor * spec * shadow + rim * albedo.rgb;
    // A glossy see-through surface (glue, glass) reflects as much light as an opaque one: its
    // highlight and glancing sheen are not thinned by its opacity (blending multiplies by alpha),
    // so it grows opaque where it shines. The less glossy, the more they are thinned as before, down
    // to a matt one; opaque surfaces come out as before whatever their gloss.
    vec3 shine = highlight * mix(albedo.a, 1.0, gloss);
    float alpha = clamp(albedo.a + gloss * dot(highlight, vec3(0.3333)), 0.0, 1.0);
    fragColor = vec4((body * albedo.a + shine) / max(alpha, 0.0001), alpha);
}
)";

// Its inputs mirror MeshVertex's outputs, so it can replace LitFragment without another vertex
// stage. _PatternScale is one uniform shared by both stages: the vertex stage makes coordinates
// beyond 0..1 and MainTexel wraps them, 2.3 becoming 0.3.
const std::string_view UnlitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUV;
in vec4 vShadowPos;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _PatternScale;
// Tiled coordinates wrap by hand (textures clamp at their edges); the gradients of the unwrapped
// coordinates keep the mipmap choice smooth across the wrap.
vec4 MainTexel(vec2 uv) {
    if (_PatternScale > 0.0) return textureGrad(_MainTex, fract(uv), dFdx(uv), dFdy(uv));
    return texture(_MainTex, uv);
}
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = _Color * MainTexel(vUV);
}
)";

// Applies the same transform as vShadowPos in MeshVertex. If the two drifted apart, the stored and
// compared depths would no longer match and shadows would shift or vanish.
const std::string_view ShadowVertex = R"(
layout(location = SLOT_POSITION) in vec3 aPosition;
layout(location = SLOT_MODEL0) in vec4 iModel0;
layout(location = SLOT_MODEL1) in vec4 iModel1;
layout(location = SLOT_MODEL2) in vec4 iModel2;
layout(location = SLOT_MODEL3) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Depth comes from gl_Position by itself; the constant colour carries no information.
const std::string_view ShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Corners run from -0.5 to 0.5, so adding 0.5 gives 0..1 across the uv rectangle, whose xy is the
// start and zw the size. With start 0.25 and width 0.5, the right corner lands on 0.75. A negative
// size mirrors the picture.
const std::string_view QuadVertex = R"(
layout(location = SLOT_CORNER) in vec2 aCorner;
layout(location = SLOT_MODEL0) in vec4 iModel0;
layout(location = SLOT_MODEL1) in vec4 iModel1;
layout(location = SLOT_MODEL2) in vec4 iModel2;
layout(location = SLOT_MODEL3) in vec4 iModel3;
layout(location = SLOT_COLOR) in vec4 iColor;
layout(location = SLOT_UV_RECT) in vec4 iUVRect;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vUV = iUVRect.xy + (aCorner + 0.5) * iUVRect.zw;
    vColor = iColor;
    gl_Position = uViewProj * (model * vec4(aCorner, 0.0, 1.0));
}
)";

// The disc is measured in vUV, so it needs a uv rectangle covering the full 0..1. Alpha is kept
// whole at the centre, falls to 0.75 halfway to an edge and reaches 0 at the edge; the clamp stops
// the corners from going negative.
const std::string_view QuadFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float uSoftDisc;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor * _Color * texture(_MainTex, vUV);
    // Particles without a texture are drawn as soft round dots rather than hard squares.
    if (uSoftDisc > 0.5) {
        vec2 d = (vUV - 0.5) * 2.0;
        c.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
    }
    fragColor = c;
}
)";

}  // namespace engine::shaders
