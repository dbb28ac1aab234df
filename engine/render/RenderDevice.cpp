#include "engine/render/RenderDevice.h"

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/core/EngineConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VertexSlots.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>

namespace engine {

namespace {
// A square depth texture sampled with depth comparison, as the shadow sampler expects; left bound.
unsigned MakeShadowDepthTexture(int size) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Allocates storage without data; the texture for real shadows is filled by rendering into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With comparison on, linear filtering can blend the results of neighbouring depth tests,
    // which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups just outside the map repeat its border texels and do not wrap round to the far side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return id;
}

// Ids start at 1 because 0 stands for no live device, as the destructor sets it.
uint64_t g_nextDevice = 1;

// Ignores case. The casts to unsigned char matter because tolower is undefined for negative char
// values.
bool Contains(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// Created on first use and then shared, so renderers without a material get the same pointer and
// can fall into one batch.
const std::shared_ptr<Material>& DefaultMaterial() {
    static const auto m = std::make_shared<Material>("Standard");
    return m;
}
const std::shared_ptr<Material>& DefaultSpriteMaterial() {
    static const auto m = std::make_shared<Material>("Sprites/Default");
    return m;
}

// The range test must come before the shift, which is undefined for a negative or too large count.
// With mask 0b101, layers 0 and 2 are drawn and layer 1 is not.
bool InCullingMask(uint32_t mask, const GameObject& object) {
    const int layer = object.Layer();
    return layer >= 0 && layer < kLayerCount && ((mask >> layer) & 1u) != 0;
}

// More batch keys than a frame ever holds: the table is kept between frames, up to this many.
constexpr size_t kBatchTableLimit = 4096;

// A quad instance is its model matrix, colour and uv rectangle, in consecutive vec4 slots.
constexpr unsigned kQuadInstanceSlots = VertexSlot::UVRect + 1 - VertexSlot::Model;

// A sprite without its own scale shows this many texture pixels per world unit.
constexpr float kDefaultPixelsPerUnit = 100.0f;

bool Blends(ShaderKind k) { return k == ShaderKind::Transparent || k == ShaderKind::Additive; }

// The largest axis scale, so that a bounding sphere still covers a mesh stretched unevenly: axis
// scales of 2, 1 and 3 give 3.
float MaxScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// Clears fill every pixel of the target: like draws, a software rasteriser does that work inside
// the call, so it counts with the draws and not with the renderer's own time.
void TimedClear(GLbitfield bits, RenderStats& stats) {
    const auto start = std::chrono::steady_clock::now();
    glClear(bits);
    stats.DrawCallMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The order of the tests decides names that match several: "Particles/Additive" is Additive
// although it contains "particle", and "Unlit/Transparent" is Transparent. A name that matches
// nothing is Lit.
ShaderKind ShaderKindOf(std::string_view name) {
    if (Contains(name, "additive")) return ShaderKind::Additive;
    if (Contains(name, "transparent") || Contains(name, "fade") || Contains(name, "sprite") || Contains(name, "particle"))
        return ShaderKind::Transparent;
    if (Contains(name, "unlit")) return ShaderKind::Unlit;
    return ShaderKind::Lit;
}

size_t RenderDevice::BatchKeyHash::operator()(const BatchKey& k) const {
    const auto a = reinterpret_cast<uintptr_t>(k.mesh), b = reinterpret_cast<uintptr_t>(k.material);
    return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6)) ^
                               static_cast<uintptr_t>(k.flags) * 31u);
}

void RenderDevice::Program::Locate() {
    viewProj = program.Uniform("uViewProj");
    lightViewProj = program.Uniform("uLightViewProj");
    color = program.Uniform("_Color");
    mainTex = program.Uniform("_MainTex");
    shadowMap = program.Uniform("uShadowMap");
    glossiness = program.Uniform("_Glossiness");
    lightDir = program.Uniform("uLightDir");
    lightColor = program.Uniform("uLightColor");
    ambient = program.Uniform("uAmbient");
    cameraPos = program.Uniform("uCameraPos");
    shadowStrength = program.Uniform("uShadowStrength");
    shadowTexel = program.Uniform("uShadowTexel");
    softDisc = program.Uniform("uSoftDisc");
    patternScale = program.Uniform("_PatternScale");
    glUseProgram(program.Id());
    // A sampler's unit is stored in the program object, so setting it once is enough. The numbers
    // must match the GL_TEXTURE0 and GL_TEXTURE1 that the passes bind to.
    if (mainTex >= 0) glUniform1i(mainTex, 0);
    if (shadowMap >= 0) glUniform1i(shadowMap, 1);
    glUseProgram(0);
}

RenderDevice::RenderDevice(GLFlavour flavour) : _id(g_nextDevice++), _flavour(flavour) {
    detail::SetLiveDevice(_id);
    // The chain stops at the first program that fails to build. The constructor then returns with
    // its buffers and textures still 0, which the destructor skips.
    _valid = _lit.program.Build("lit", shaders::MeshVertex, shaders::LitFragment, flavour) &&
             _unlit.program.Build("unlit", shaders::MeshVertex, shaders::UnlitFragment, flavour) &&
             _shadow.program.Build("shadow", shaders::ShadowVertex, shaders::ShadowFragment, flavour) &&
             _quad.program.Build("quad", shaders::QuadVertex, shaders::QuadFragment, flavour);
    if (!_valid) return;
    for (Program* p : {&_lit, &_unlit, &_shadow, &_quad}) p->Locate();

    glGenBuffers(1, &_instanceBuffer);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // ApplyMaterial binds this when a material has no texture, so the sampler reads opaque white.
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with this one level the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A depth texture is always bound to the shadow sampler, so programs validate without a shadow.
    _emptyShadow = MakeShadowDepthTexture(1);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The unit quad of sprites and particles, corners at +-0.5.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &_quadVao);
    glBindVertexArray(_quadVao);
    glGenBuffers(1, &_quadCorners);
    // An attribute pointer remembers the buffer bound when it is set. The corners are therefore
    // described while _quadCorners is bound, and the instance slots below while _quadBuffer is.
    glBindBuffer(GL_ARRAY_BUFFER, _quadCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(VertexSlot::Corner);
    glVertexAttribPointer(VertexSlot::Corner, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &_quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    static_assert(sizeof(QuadInstance) == kQuadInstanceSlots * kVec4Bytes, "quad instances are read as vec4 slots");
    detail::SetUpInstanceSlots(VertexSlot::Model, kQuadInstanceSlots, sizeof(QuadInstance));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

RenderDevice::~RenderDevice() {
    if (_instanceBuffer != 0) glDeleteBuffers(1, &_instanceBuffer);
    if (_quadBuffer != 0) glDeleteBuffers(1, &_quadBuffer);
    if (_quadCorners != 0) glDeleteBuffers(1, &_quadCorners);
    if (_quadVao != 0) glDeleteVertexArrays(1, &_quadVao);
    if (_white != 0) glDeleteTextures(1, &_white);
    if (_emptyShadow != 0) glDeleteTextures(1, &_emptyShadow);
    if (_shadowDepth != 0) glDeleteTextures(1, &_shadowDepth);
    if (_shadowFbo != 0) glDeleteFramebuffers(1, &_shadowFbo);
    // Another device may have been made since and taken over as the live one, so the mark is
    // cleared just when it is still this device's.
    if (detail::LiveDevice() == _id) detail::SetLiveDevice(0);
}

// Returns 0 for no texture, which ApplyMaterial and the particle code both take as the sign to
// fall back.
unsigned RenderDevice::Texture2D(Texture* t) {
    if (t == nullptr) return 0;
    return detail::TextureOnGpu(*t, _id);
}

RenderDevice::Program& RenderDevice::ProgramFor(ShaderKind kind) { return kind == ShaderKind::Unlit ? _unlit : _lit; }

void RenderDevice::GatherMeshes(const Camera& camera) {
    ++_frame;
    _active.clear();
    if (_batches.size() > kBatchTableLimit) {  // materials made and dropped by the thousand: start the table afresh
        _batches.clear();
        _batchIndex.clear();
    }
    const uint32_t mask = camera.CullingMask();
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!InCullingMask(mask, *r->GetGameObject())) continue;
        MeshFilter* filter = r->Filter();
        Mesh* mesh = filter != nullptr ? filter->SharedMesh().get() : nullptr;
        if (mesh == nullptr) continue;
        Material* material = r->SharedMaterial() ? r->SharedMaterial().get() : DefaultMaterial().get();
        const BatchKey key{mesh, material,
                           (r->CastShadows() ? 1 : 0) | (r->ReceiveShadows() ? 2 : 0) | (r->SortingOrder() << 2)};
        auto [it, inserted] = _batchIndex.try_emplace(key, static_cast<int>(_batches.size()));
        if (inserted) _batches.emplace_back();
        Batch& b = _batches[static_cast<size_t>(it->second)];
        if (b.stamp != _frame) {
            b.stamp = _frame;
            b.mesh = mesh;
            b.material = material;
            b.gpu = detail::MeshOnGpu(*mesh, _id, _instanceBuffer);
            b.kind = ShaderKindOf(material->Shader());
            b.castShadows = r->CastShadows();
            b.receiveShadows = r->ReceiveShadows();
            b.sortingOrder = r->SortingOrder();
            b.matrices.clear();
            if (b.gpu != nullptr) _active.push_back(it->second);
        }
        b.matrices.push_back(r->GetTransform()->RenderMatrix());
    }
}

bool RenderDevice::CastsShadow(const Batch& b) { return !Blends(b.kind) && b.castShadows; }

// The shadow map needs only shape and pose: casters of one mesh with different materials are
// one call there when their instances are neighbours in the buffer.
void RenderDevice::PackInstances() {
    _packOrder.clear();
    _packed.assign(_active.size(), 0);
    for (size_t a = 0; a < _active.size(); ++a) {
        const Batch& first = _batches[static_cast<size_t>(_active[a])];
        if (_packed[a] || !CastsShadow(first)) continue;
        for (size_t c = a; c < _active.size(); ++c) {
            const Batch& b = _batches[static_cast<size_t>(_active[c])];
            if (_packed[c] || !CastsShadow(b) || b.gpu != first.gpu) continue;
            _packOrder.push_back(_active[c]);
            _packed[c] = 1;
        }
    }
    for (size_t a = 0; a < _active.size(); ++a)
        if (!_packed[a]) _packOrder.push_back(_active[a]);
    _instances.clear();
    for (int i : _packOrder) {
        Batch& b = _batches[static_cast<size_t>(i)];
        b.offset = _instances.size();
        _instances.insert(_instances.end(), b.matrices.begin(), b.matrices.end());
    }
}

void RenderDevice::UploadInstances() {
    if (_instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const size_t bytes = _instances.size() * sizeof(glm::mat4);
    // Growth at least doubles, so a slowly rising count seldom changes the size: needing 70 KB
    // with 64 KB held gives 128 KB.
    if (bytes > _instanceCapacity) _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
    // Orphaning the store lets the driver hand out fresh memory instead of waiting for last frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _instances.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RenderDevice::DrawInstances(const detail::GpuMesh& gpu, size_t first, size_t count, RenderStats& stats) {
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // ES 3.0 has no base instance, so the instance attributes are pointed at this batch's slice.
    detail::PointVec4Slots(VertexSlot::Model, VertexSlot::ModelColumns, sizeof(glm::mat4), first * sizeof(glm::mat4));
    const auto start = std::chrono::steady_clock::now();
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    stats.DrawCallMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++stats.DrawCalls;
    stats.Instances += static_cast<int>(count);
}

void RenderDevice::DrawBatch(const Batch& b, RenderStats& stats, const char* pass) {
    DrawInstances(*b.gpu, b.offset, b.matrices.size(), stats);
    if (stats.Names)
        stats.Names->push_back(std::string(pass) + " " + b.mesh->Name() + " " + b.material->Name() + " x" +
                               std::to_string(b.matrices.size()));
}

// Sets uniforms on the program in use, so the caller must have selected p first. Uniforms the
// program lacks have a negative location and are skipped. A nonzero overrideTexture replaces the
// material's own, as sprites need.
void RenderDevice::ApplyMaterial(Program& p, const Material* m, unsigned overrideTexture) {
    const Color c = m->MainColor();
    if (p.color >= 0) glUniform4f(p.color, c.r, c.g, c.b, c.a);
    if (p.glossiness >= 0) glUniform1f(p.glossiness, m->HasProperty("_Glossiness") ? m->GetFloat("_Glossiness") : 0.5f);
    if (p.patternScale >= 0) glUniform1f(p.patternScale, std::max(m->GetFloat("_PatternScale"), 0.0f));
    unsigned tex = overrideTexture;
    if (tex == 0) tex = Texture2D(m->MainTexture().get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex != 0 ? tex : _white);
}

// Builds a world box from bounding spheres. A mesh of radius 1, scaled by 2 and placed at x = 5,
// covers x from 3 to 7. Blended batches are left out, and with no other batch the result is false
// and the box stays inverted.
bool RenderDevice::ShadowCasterBounds(glm::vec3& lo, glm::vec3& hi) const {
    lo = glm::vec3(1e30f);
    hi = glm::vec3(-1e30f);
    bool any = false;
    for (int i : _active) {
        const Batch& b = _batches[static_cast<size_t>(i)];
        if (Blends(b.kind)) continue;
        for (const glm::mat4& m : b.matrices) {
            const glm::vec3 c(m[3]);
            const float r = b.gpu->radius * MaxScale(m);
            lo = glm::min(lo, c - r);
            hi = glm::max(hi, c + r);
            any = true;
        }
    }
    return any;
}

bool RenderDevice::MakeShadowTarget(unsigned previousFramebuffer) {
    if (_shadowFbo != 0) return true;
    _shadowDepth = MakeShadowDepthTexture(_shadowSize);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowDepth, 0);
    // There is no colour attachment, so drawing and reading colour are switched off for this
    // framebuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // On failure the caller returns at once, so its framebuffer is put back here. On success the
    // shadow framebuffer stays bound, and the caller restores the old one after drawing.
    if (!complete) glBindFramebuffer(GL_FRAMEBUFFER, previousFramebuffer);
    return complete;
}

void RenderDevice::DrawShadowPass(RenderStats& stats) {
    _shadowStrength = 0.0f;
    Light* sun = Light::Sun();
    if (sun == nullptr || !sun->Shadows() || sun->ShadowStrength() <= 0.0f) return;
    glm::vec3 lo, hi;
    if (!ShadowCasterBounds(lo, hi)) return;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!MakeShadowTarget(static_cast<unsigned>(previous))) {
        Log::Error("Renderer: shadow framebuffer incomplete; shadows are off");
        sun->SetShadows(false);
        return;
    }
    // An orthographic light box around every caster, seen from the sun.
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.01f);
    const glm::vec3 dir = sun->GetTransform()->Forward();
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAtLH(centre - dir * (radius * 2.0f), centre, up);
    _lightViewProj = glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, _shadowSize, _shadowSize);
    glDepthMask(GL_TRUE);
    TimedClear(GL_DEPTH_BUFFER_BIT, stats);
    // Back faces write the depth, so lit front faces never shadow themselves.
    glCullFace(GL_FRONT);
    glUseProgram(_shadow.program.Id());
    glUniformMatrix4fv(_shadow.lightViewProj, 1, GL_FALSE, glm::value_ptr(_lightViewProj));
    // Casters lie first in the pack order, one mesh's batches side by side: one call a mesh.
    const int before = stats.Instances;
    for (size_t i = 0; i < _packOrder.size();) {
        const Batch& b = _batches[static_cast<size_t>(_packOrder[i])];
        if (!CastsShadow(b)) break;
        size_t count = b.matrices.size(), j = i + 1;
        std::string names = b.material->Name();
        for (; j < _packOrder.size(); ++j) {
            const Batch& next = _batches[static_cast<size_t>(_packOrder[j])];
            if (!CastsShadow(next) || next.gpu != b.gpu) break;
            count += next.matrices.size();
            if (stats.Names) names += "+" + next.material->Name();
        }
        DrawInstances(*b.gpu, b.offset, count, stats);
        ++stats.ShadowDrawCalls;
        if (stats.Names) stats.Names->push_back("shadow " + b.mesh->Name() + " " + names + " x" + std::to_string(count));
        i = j;
    }
    stats.Instances = before;
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    _shadowStrength = sun->ShadowStrength();
}

// Adds its items to _transparent, which PrepareMeshes has emptied and filled with the blended
// meshes, so it must run after that.
void RenderDevice::GatherQuads(const Camera& camera, const CameraView& eye) {
    _quads.clear();
    GatherSprites(camera.CullingMask(), eye);
    GatherParticles(camera, eye);
}

void RenderDevice::GatherSprites(uint32_t mask, const CameraView& eye) {
    for (SpriteRenderer* s : SpriteRenderer::All()) {
        if (!InCullingMask(mask, *s->GetGameObject())) continue;
        const Sprite* sprite = s->GetSprite().get();
        if (sprite == nullptr || !sprite->GetTexture()) continue;
        Texture& tex = *sprite->GetTexture();
        const PixelRect& rect = sprite->Rect();
        const float ppu = sprite->PixelsPerUnit() > 0.0f ? sprite->PixelsPerUnit() : kDefaultPixelsPerUnit;
        const glm::vec2 size(rect.width / ppu, rect.height / ppu);
        const glm::vec2 pivot = sprite->Pivot();
        glm::mat4 local(1.0f);
        local[0][0] = size.x * (s->FlipX() ? -1.0f : 1.0f);
        local[1][1] = size.y * (s->FlipY() ? -1.0f : 1.0f);
        local[3] = glm::vec4((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f, 1.0f);
        const glm::mat4 model = s->GetTransform()->RenderMatrix() * local;
        const float tw = static_cast<float>(std::max(tex.Width(), 1)), th = static_cast<float>(std::max(tex.Height(), 1));
        const Color& c = s->GetColor();
        const size_t first = _quads.size();
        _quads.push_back({model, {c.r, c.g, c.b, c.a}, {rect.x / tw, rect.y / th, rect.width / tw, rect.height / th}});
        Material* m = s->SharedMaterial() ? s->SharedMaterial().get() : DefaultSpriteMaterial().get();
        _transparent.push_back({s->SortingOrder(), glm::dot(glm::vec3(model[3]) - eye.position, eye.forward), -1, m,
                                Texture2D(&tex), false, first, 1});
    }
}

// Particles face the camera; each system is one item, its particles drawn farthest first.
void RenderDevice::GatherParticles(const Camera& camera, const CameraView& eye) {
    const uint32_t mask = camera.CullingMask();
    const Transform* ct = camera.GetTransform();
    const glm::vec3 right = ct->Right(), up = ct->Up();
    for (ParticleSystemRenderer* pr : ParticleSystemRenderer::All()) {
        if (!InCullingMask(mask, *pr->GetGameObject())) continue;
        ParticleSystem* ps = pr->System();
        if (ps == nullptr || ps->Particles().empty()) continue;
        Material* m = pr->SharedMaterial() ? pr->SharedMaterial().get() : DefaultSpriteMaterial().get();
        const unsigned tex = Texture2D(m->MainTexture().get());
        _sortScratch.clear();
        float farthest = -1e30f;
        for (size_t i = 0; i < ps->Particles().size(); ++i) {
            const float d = glm::dot(ps->Particles()[i].position - eye.position, eye.forward);
            _sortScratch.emplace_back(d, i);
            farthest = std::max(farthest, d);
        }
        // Sorted through indices in a scratch list, because the particles belong to the system and
        // are read-only here.
        std::sort(_sortScratch.begin(), _sortScratch.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        const size_t first = _quads.size();
        for (const auto& [d, i] : _sortScratch) {
            const Particle& p = ps->Particles()[i];
            glm::mat4 model(1.0f);
            // The corners lie at +-0.5, so scaling the camera's axes by size makes the quad
            // exactly that many units across.
            model[0] = glm::vec4(right * p.size, 0.0f);
            model[1] = glm::vec4(up * p.size, 0.0f);
            model[2] = glm::vec4(eye.forward, 0.0f);
            model[3] = glm::vec4(p.position, 1.0f);
            _quads.push_back({model, {p.color.r, p.color.g, p.color.b, p.color.a}, {0.0f, 0.0f, 1.0f, 1.0f}});
        }
        // The whole system is placed by its farthest particle: with particles at depths 4 to 9 it
        // sorts as 9 and is drawn before a blended mesh at 7. Without a texture the soft disc look
        // is chosen.
        _transparent.push_back({pr->SortingOrder(), farthest, -1, m, tex, tex == 0, first, _quads.size() - first});
    }
}

// ---- the passes of one camera -----------------------------------------------------------------

// Sprites and particles are not a pass of their own: they share the transparent order with
// blended meshes, so each one is drawn where its distance puts it among them.
void RenderDevice::DrawCamera(Camera& camera, int width, int height, RenderStats& stats) {
    glViewport(0, 0, width, height);
    ClearTarget(camera, stats);
    const CameraView eye{camera.ProjectionMatrix() * camera.WorldToCameraMatrix(), camera.GetTransform()->Position(),
                         camera.GetTransform()->Forward()};
    PrepareMeshes(camera, eye, stats);
    // Comes before the shadow pass, which relies on the depth test, culling and winding set here.
    BeginDepthTested();
    DrawShadowPass(stats);
    glViewport(0, 0, width, height);
    // Reads _lightViewProj and _shadowStrength, so it has to follow the shadow pass.
    SetLightAndCamera(eye);
    DrawOpaquePass(stats);
    PrepareQuads(camera, eye, stats);
    DrawTransparentPass(eye, stats);
    EndCamera();
    ++stats.Cameras;
}

void RenderDevice::BeginDepthTested() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Meshes wind clockwise seen from outside, and our projection keeps that on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
}

void RenderDevice::EndCamera() {
    // The transparent pass switched depth writes off; left that way, a later clear would not touch
    // the depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

// glClear obeys the depth mask and the scissor box, so both are reset first. DepthOnly keeps the
// colours already in the target, which lets one camera draw over another's picture; with other
// flags besides SolidColor nothing is cleared.
void RenderDevice::ClearTarget(const Camera& camera, RenderStats& stats) {
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    if (camera.ClearFlags() == CameraClearFlags::SolidColor) {
        const Color bg = camera.BackgroundColor();
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        TimedClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, stats);
    } else if (camera.ClearFlags() == CameraClearFlags::DepthOnly) {
        TimedClear(GL_DEPTH_BUFFER_BIT, stats);
    }
}

void RenderDevice::PrepareMeshes(const Camera& camera, const CameraView& eye, RenderStats& stats) {
    const auto start = std::chrono::steady_clock::now();
    GatherMeshes(camera);
    // Transparent meshes draw back to front: the farthest instance first, within a batch too.
    _transparent.clear();
    auto depth = [&](const glm::mat4& m) { return glm::dot(glm::vec3(m[3]) - eye.position, eye.forward); };
    for (int i : _active) {
        Batch& b = _batches[static_cast<size_t>(i)];
        if (!Blends(b.kind)) continue;
        std::sort(b.matrices.begin(), b.matrices.end(),
                  [&](const glm::mat4& x, const glm::mat4& y) { return depth(x) > depth(y); });
        _transparent.push_back({b.sortingOrder, depth(b.matrices.front()), i, b.material, 0, false, 0, 0});
    }
    PackInstances();
    stats.PrepareMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    UploadInstances();
}

// Without a sun the light colour sent is black. Just the two mesh programs are set here; the quad
// program gets its camera matrix in DrawQuadRun.
void RenderDevice::SetLightAndCamera(const CameraView& eye) {
    Light* sun = Light::Sun();
    const glm::vec3 lightDir = sun ? sun->GetTransform()->Forward() : glm::vec3(0.0f, -1.0f, 0.0f);
    const Color lc = sun ? sun->GetColor() : Color::Black();
    const float li = sun ? sun->Intensity() : 0.0f;
    const Color amb = RenderSettings::AmbientLight();
    for (Program* p : {&_lit, &_unlit}) {
        glUseProgram(p->program.Id());
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(eye.viewProj));
        if (p->lightViewProj >= 0) glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, glm::value_ptr(_lightViewProj));
        if (p->lightDir >= 0) glUniform3f(p->lightDir, lightDir.x, lightDir.y, lightDir.z);
        if (p->lightColor >= 0) glUniform3f(p->lightColor, lc.r * li, lc.g * li, lc.b * li);
        if (p->ambient >= 0) glUniform3f(p->ambient, amb.r, amb.g, amb.b);
        if (p->cameraPos >= 0) glUniform3f(p->cameraPos, eye.position.x, eye.position.y, eye.position.z);
        if (p->shadowTexel >= 0) glUniform1f(p->shadowTexel, 1.0f / static_cast<float>(_shadowSize));
    }
    glActiveTexture(GL_TEXTURE1);
    // Depends on the strength and not on whether a map exists, as a map left from an earlier
    // camera or frame may be out of date.
    glBindTexture(GL_TEXTURE_2D, _shadowStrength > 0.0f ? _shadowDepth : _emptyShadow);
}

void RenderDevice::DrawOpaquePass(RenderStats& stats) {
    for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::Unlit}) {
        Program& p = ProgramFor(kind);
        glUseProgram(p.program.Id());
        for (int i : _active) {
            const Batch& b = _batches[static_cast<size_t>(i)];
            if (b.kind != kind) continue;
            ApplyMaterial(p, b.material, 0);
            if (p.shadowStrength >= 0) glUniform1f(p.shadowStrength, b.receiveShadows ? _shadowStrength : 0.0f);
            DrawBatch(b, stats, "opaque");
        }
    }
}

void RenderDevice::PrepareQuads(const Camera& camera, const CameraView& eye, RenderStats& stats) {
    const auto start = std::chrono::steady_clock::now();
    GatherQuads(camera, eye);
    // The sorting order outranks distance: order 0 at depth 5 is drawn before order 1 at depth 9.
    // The stable sort keeps the gathering order for ties, so equal items do not swap places
    // between frames.
    std::stable_sort(_transparent.begin(), _transparent.end(), [](const TransparentItem& a, const TransparentItem& b) {
        return a.order != b.order ? a.order < b.order : a.distance > b.distance;
    });
    // Quads go to the GPU in drawing order, so neighbours with one material and texture share a call.
    _quadScratch.clear();
    for (TransparentItem& t : _transparent) {
        if (t.batch >= 0) continue;
        const size_t first = _quadScratch.size();
        _quadScratch.insert(_quadScratch.end(), _quads.begin() + static_cast<std::ptrdiff_t>(t.first),
                            _quads.begin() + static_cast<std::ptrdiff_t>(t.first + t.count));
        // From here on first counts in _quadScratch, the array that is uploaded. The run test and
        // the byte offset of the draw both depend on this.
        t.first = first;
    }
    stats.PrepareMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (_quadScratch.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    const size_t bytes = _quadScratch.size() * sizeof(QuadInstance);
    if (bytes > _quadCapacity) _quadCapacity = std::max(bytes, _quadCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_quadCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _quadScratch.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Transparent mesh batches, sprites and particles in one back-to-front order; runs of quads that
// share material, texture and look go out as one call.
void RenderDevice::DrawTransparentPass(const CameraView& eye, RenderStats& stats) {
    glEnable(GL_BLEND);
    // Depth is still tested, so opaque surfaces hide what lies behind them, but blended ones write
    // none and cannot cut off items drawn after them.
    glDepthMask(GL_FALSE);
    for (size_t i = 0; i < _transparent.size();) {
        const TransparentItem& t = _transparent[i];
        const ShaderKind kind = ShaderKindOf(t.material->Shader());
        // Additive adds the colour times its alpha to the target. The other mode treats alpha
        // separately, so coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the
        // colour factors would give 0.5.
        if (kind == ShaderKind::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (t.batch >= 0) {
            DrawTransparentBatch(t, stats);
            ++i;
            continue;
        }
        size_t count = t.count, j = i + 1;
        // A sprite at first 4 followed by a system of 10 quads at first 5 with the same look
        // becomes one draw of 11. A mesh batch in between ends the run, which keeps the
        // back-to-front order.
        while (j < _transparent.size() && _transparent[j].batch < 0 && _transparent[j].material == t.material &&
               _transparent[j].texture == t.texture && _transparent[j].softDisc == t.softDisc &&
               _transparent[j].first == t.first + count) {
            count += _transparent[j].count;
            ++j;
        }
        DrawQuadRun(t, count, eye, stats);
        i = j;
    }
}

void RenderDevice::DrawTransparentBatch(const TransparentItem& t, RenderStats& stats) {
    glEnable(GL_CULL_FACE);
    Program& p = _lit;
    glUseProgram(p.program.Id());
    ApplyMaterial(p, t.material, 0);
    const Batch& b = _batches[static_cast<size_t>(t.batch)];
    if (p.shadowStrength >= 0) glUniform1f(p.shadowStrength, b.receiveShadows ? _shadowStrength : 0.0f);
    DrawBatch(b, stats, "blended");
}

void RenderDevice::DrawQuadRun(const TransparentItem& first, size_t count, const CameraView& eye, RenderStats& stats) {
    glDisable(GL_CULL_FACE);
    glUseProgram(_quad.program.Id());
    glUniformMatrix4fv(_quad.viewProj, 1, GL_FALSE, glm::value_ptr(eye.viewProj));
    glUniform1f(_quad.softDisc, first.softDisc ? 1.0f : 0.0f);
    ApplyMaterial(_quad, first.material, first.texture);
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    detail::PointVec4Slots(VertexSlot::Model, kQuadInstanceSlots, sizeof(QuadInstance), first.first * sizeof(QuadInstance));
    const auto start = std::chrono::steady_clock::now();
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    stats.DrawCallMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++stats.DrawCalls;
    stats.Instances += static_cast<int>(count);
    if (stats.Names) stats.Names->push_back("quads " + first.material->Name() + " x" + std::to_string(count));
}

}  // namespace engine
