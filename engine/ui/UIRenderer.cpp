#include "engine/ui/UIRenderer.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace engine {

namespace {

constexpr std::string_view kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uAlphaOnly;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUV);
    // Glyph atlases hold coverage in one channel: white ink whose alpha is the coverage.
    if (uAlphaOnly > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = vColor * t;
}
)";

// The renderer whose GL names may still be freed; textures of an older one are left alone.
uint64_t g_liveRenderer = 0;
uint64_t g_rendererCounter = 0;

struct UIGpuTexture : AssetRuntimeData {
    ~UIGpuTexture() override {
        if (id && owner == g_liveRenderer) glDeleteTextures(1, &id);
    }
    unsigned id = 0;
    uint64_t owner = 0;
};

unsigned MakeTexture(int w, int h, GLenum internal, GLenum format, const void* pixels) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

UIRenderer::UIRenderer(GLFlavour flavour) : _flavour(flavour) {}

UIRenderer::~UIRenderer() {
    if (_id && _id == g_liveRenderer) {
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_vao) glDeleteVertexArrays(1, &_vao);
        if (_white) glDeleteTextures(1, &_white);
        g_liveRenderer = 0;
    }
}

bool UIRenderer::HasOwnShader(const Material& material) { return material.Shader().starts_with("UI/"); }

const ShaderProgram* UIRenderer::ProgramFor(const Material& material) {
    const std::string& name = material.Shader();
    if (auto it = _ownPrograms.find(name); it != _ownPrograms.end()) return it->second.get();
    std::unique_ptr<ShaderProgram> program;
    const std::string path = "Shaders/" + name;
    AssetStore* store = AssetStore::Current();
    auto source = store ? store->Load<TextAsset>(path) : nullptr;
    if (!source) {
        Log::Error("interface shader {} not found at {} (a .frag file); drawn without it", name, path);
    } else {
        program = std::make_unique<ShaderProgram>();
        if (!program->Build(name, kVertex, source->Text(), _flavour)) program.reset();  // Build logged why
    }
    return _ownPrograms.emplace(name, std::move(program)).first->second.get();
}

void UIRenderer::UseProgram(const ShaderProgram& program, const glm::mat4& viewProj) {
    glUseProgram(program.Id());
    glUniform1i(program.Uniform("uTex"), 0);
    glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
}

UIRenderer& UIRenderer::Get() { return Engine::Current().GetOrAddSystem<UIRenderer>(); }

bool UIRenderer::EnsureGL() {
    if (_program) return true;
    if (_glFailed) return false;
    auto program = std::make_unique<ShaderProgram>();
    if (!program->Build("ui", kVertex, kFragment, _flavour)) {
        _glFailed = true;
        return false;
    }
    _program = std::move(program);
    _id = ++g_rendererCounter;
    g_liveRenderer = _id;
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    _white = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white);
    return true;
}

unsigned UIRenderer::TextureFor(const UITextureRef& ref, bool& alphaOnly) {
    alphaOnly = false;
    if (GlyphAtlas* a = ref.atlas) {
        alphaOnly = true;
        if (a->gpuOwner != _id || !a->gpuTexture) {
            a->gpuTexture = MakeTexture(a->Width(), a->Height(), GL_R8, GL_RED, a->Pixels().data());
            a->gpuOwner = _id;
            a->gpuVersion = a->Version();
        } else if (a->gpuVersion != a->Version()) {
            glBindTexture(GL_TEXTURE_2D, a->gpuTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a->Width(), a->Height(), 0, GL_RED, GL_UNSIGNED_BYTE, a->Pixels().data());
            a->gpuVersion = a->Version();
        }
        return a->gpuTexture;
    }
    if (const Texture* t = ref.texture) {
        auto& gpu = const_cast<Texture*>(t)->AttachRuntimeData<UIGpuTexture>();
        if (gpu.owner != _id || !gpu.id) {
            gpu.id = MakeTexture(t->Width(), t->Height(), GL_RGBA8, GL_RGBA, t->Pixels().data());
            gpu.owner = _id;
        }
        return gpu.id;
    }
    return _white;
}

const std::vector<UIMesh>& UIRenderer::Prepare() {
    Canvas::RootCanvases(_canvases);
    if (_meshes.size() < _canvases.size()) _meshes.resize(_canvases.size());
    for (size_t i = 0; i < _canvases.size(); ++i) {
        Canvas* c = _canvases[i];
        c->UpdateLayout();
        UIMesh& mesh = _meshes[i];
        mesh.Clear();
        for (const Canvas::Element& e : c->Elements()) {
            float alpha = c->GroupAlpha(e.group);
            if (alpha <= 0.0f) continue;
            const Material* material = e.graphic->GetMaterial().get();
            mesh.shaderMaterial = material && HasOwnShader(*material) ? material : nullptr;
            e.graphic->Populate(mesh, alpha);
        }
    }
    for (size_t i = _canvases.size(); i < _meshes.size(); ++i) _meshes[i].Clear();
    return _meshes;
}

void UIRenderer::Draw(int width, int height) {
    _lastQuads = 0;
    _lastCalls = 0;
    Prepare();
    if (!EnsureGL()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < _canvases.size(); ++i) {
        const UIMesh& mesh = _meshes[i];
        if (mesh.vertices.empty()) continue;
        const glm::mat4 vp = _canvases[i]->ViewProjection();
        const ShaderProgram* current = _program.get();
        UseProgram(*current, vp);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(UIVertex)), mesh.vertices.data(),
                     GL_STREAM_DRAW);
        for (const UIBatch& b : mesh.batches) {
            const ShaderProgram* own = b.shaderMaterial ? ProgramFor(*b.shaderMaterial) : nullptr;
            const ShaderProgram* wanted = own ? own : _program.get();
            if (wanted != current) {
                current = wanted;
                UseProgram(*current, vp);
            }
            if (own) {
                // The material's values are read at each draw: tweens change them between frames.
                for (const auto& [name, value] : b.shaderMaterial->Floats()) glUniform1f(own->Uniform(name.c_str()), value);
                for (const auto& [name, c] : b.shaderMaterial->Colors())
                    glUniform4f(own->Uniform(name.c_str()), c.r, c.g, c.b, c.a);
            }
            bool alphaOnly = false;
            unsigned tex = TextureFor(b.texture, alphaOnly);
            glBindTexture(GL_TEXTURE_2D, tex);
            glUniform1f(current->Uniform("uAlphaOnly"), alphaOnly ? 1.0f : 0.0f);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
            ++_lastCalls;
        }
        _lastQuads += static_cast<int>(mesh.vertices.size() / 6);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

Pixels UIRenderer::Capture(RenderTarget& target) {
    target.Bind();
    Draw(target.Width(), target.Height());
    return target.Read();
}

void UIRenderer::OnRender() {
    // The interface draws as the render system's overlay, so screen frames and screenshots both
    // carry it; hook in once the render system is there (it may come after this system).
    RenderSystem* rs = RenderSystem::Current();
    if (!rs || (rs == _overlayOwner && _overlay.Connected())) return;
    _overlay = rs->AddOverlay([this](int width, int height) { Draw(width, height); });
    _overlayOwner = rs;
}

}  // namespace engine
