#include "engine/ui/UIRenderer.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine {

namespace {

constexpr std::string_view kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGlyph;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out float vGlyph;
void main() {
    vUV = aUV;
    vColor = aColor;
    vGlyph = aGlyph;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Pictures sample uTex, letters the glyph atlas on the second unit, so that text and the pictures
// around it go out in one call.
constexpr std::string_view kFragment = R"(
in vec2 vUV;
in vec4 vColor;
in float vGlyph;
uniform sampler2D uTex;
uniform sampler2D uGlyphs;
uniform float uAlphaOnly;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUV);
    // Glyph atlases hold coverage in one channel: white ink whose alpha is the coverage.
    float coverage = texture(uGlyphs, vUV).r;
    if (uAlphaOnly > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    t = mix(t, vec4(1.0, 1.0, 1.0, coverage), step(0.5, vGlyph));
    fragColor = vColor * t;
}
)";

// The interface's pictures share pages so that neighbours drawn with different pictures still go
// out in one call. A picture sits in its page with a border of its own edge pixels, so filtering at
// its edge reads what clamping its own texture would.
constexpr int kPageSize = 1024;
constexpr int kMaxPages = 8;
constexpr int kPagePad = 2;
// The white block on the first page that plain-colour quads sample.
constexpr int kWhiteSide = 4;

// The renderer whose GL names may still be freed; textures of an older one are left alone.
uint64_t g_liveRenderer = 0;
// Incremented before use, so id 0 always means that no renderer has set up GL.
uint64_t g_rendererCounter = 0;

// Where a texture sits on this renderer's pages; made again for another renderer.
struct UIPageSlot : AssetRuntimeData {
    uint64_t owner = 0;
    int page = -1;  ///< -1: drawn on its own
    int x = 0, y = 0;
};

// GL state attached to a texture asset, which may outlive the renderer. The owner check keeps the
// destructor from deleting a name that belongs to no live renderer or that GL has since given to
// something else.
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
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
    // would be read as 8 bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // A filter without mipmaps is required, as only level 0 is supplied and the default filter
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

std::string UIRenderer::CallName(const Canvas& canvas, const Run& r) {
    std::string what;
    int quads = 0;
    for (const UIBatch* b = r.first; b != r.first + r.batches; ++b) {
        std::string one = b->texture.atlas ? "glyphs" : b->texture.texture ? b->texture.texture->Path() : "plain";
        if (one.empty()) one = "picture";
        if (b->shaderMaterial) one += " with " + b->shaderMaterial->Shader();
        if (what.find(one) == std::string::npos) what += (what.empty() ? "" : ", ") + one;
        quads += static_cast<int>(b->vertexCount / 6);
    }
    return "interface " + canvas.GetGameObject()->Name() + " x" + std::to_string(quads) + ": " + what;
}

UIRenderer::UIRenderer(GLFlavour flavour) : _flavour(flavour), _packer(std::make_unique<UIPagePacker>(kPageSize, kMaxPages)) {}

UIRenderer::~UIRenderer() {
    if (_id && _id == g_liveRenderer) {
        if (!_pages.empty()) glDeleteTextures(static_cast<GLsizei>(_pages.size()), _pages.data());
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_vao) glDeleteVertexArrays(1, &_vao);
        if (_white) glDeleteTextures(1, &_white);
        g_liveRenderer = 0;
    }
}

bool UIRenderer::HasOwnShader(const Material& material) { return material.Shader().starts_with("UI/"); }

// Failures are cached as null too, so a missing or broken shader is loaded and logged once per
// name; Draw then uses the built-in program for it.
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
    glUniform1i(program.Uniform("uGlyphs"), 1);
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
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, glyph)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    _white = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white);
    // The first page opens with the white block plain quads draw with.
    const UIPagePacker::Place w = _packer->Add(kWhiteSide, kWhiteSide);
    if (w.page == 0) {
        _pages.push_back(MakeTexture(kPageSize, kPageSize, GL_RGBA8, GL_RGBA, nullptr));
        const std::vector<uint8_t> block(static_cast<size_t>(kWhiteSide) * kWhiteSide * 4, 255);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, w.x, w.y, kWhiteSide, kWhiteSide, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
        _whiteUV = glm::vec2((static_cast<float>(w.x) + kWhiteSide * 0.5f) / kPageSize,
                             (static_cast<float>(w.y) + kWhiteSide * 0.5f) / kPageSize);
    }
    return true;
}

bool UIRenderer::PagePlace(const Texture& t, int& page, glm::vec4& rect) {
    auto& slot = const_cast<Texture&>(t).AttachRuntimeData<UIPageSlot>();
    if (slot.owner != _id) {
        slot = UIPageSlot{};
        slot.owner = _id;
        const int w = t.Width(), h = t.Height();
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        const UIPagePacker::Place p = w > 0 && h > 0 && t.Pixels().size() >= bytes
                                          ? _packer->Add(w + 2 * kPagePad, h + 2 * kPagePad)
                                          : UIPagePacker::Place{};
        if (p.page >= 0) {
            while (static_cast<int>(_pages.size()) <= p.page)
                _pages.push_back(MakeTexture(kPageSize, kPageSize, GL_RGBA8, GL_RGBA, nullptr));
            // The picture with its edge rows and columns repeated kPagePad times around it.
            const int pw = w + 2 * kPagePad, ph = h + 2 * kPagePad;
            _padScratch.resize(static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4);
            const uint8_t* src = t.Pixels().data();
            for (int y = 0; y < ph; ++y) {
                const int sy = std::clamp(y - kPagePad, 0, h - 1);
                for (int x = 0; x < pw; ++x) {
                    const int sx = std::clamp(x - kPagePad, 0, w - 1);
                    std::memcpy(&_padScratch[(static_cast<size_t>(y) * pw + x) * 4],
                                src + (static_cast<size_t>(sy) * w + sx) * 4, 4);
                }
            }
            glBindTexture(GL_TEXTURE_2D, _pages[static_cast<size_t>(p.page)]);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, _padScratch.data());
            slot.page = p.page;
            slot.x = p.x + kPagePad;
            slot.y = p.y + kPagePad;
        }
    }
    if (slot.page < 0) return false;
    page = slot.page;
    const float size = static_cast<float>(kPageSize);
    rect = {static_cast<float>(slot.x) / size, static_cast<float>(slot.y) / size, static_cast<float>(t.Width()) / size,
            static_cast<float>(t.Height()) / size};
    return true;
}

// An atlas wins over a texture, and with neither the white texel is used. alphaOnly tells the
// shader to read the single channel as coverage.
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
            // The whole image is specified again, which also covers an atlas that has changed
            // size, while the texture name stays the same.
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

// Mesh i belongs to canvas i, and Draw relies on that pairing. The mesh list only grows, so vertex
// storage is reused from frame to frame.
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
            // Set for every element, so one element's own shader does not carry over to the next.
            mesh.shaderMaterial = material && HasOwnShader(*material) ? material : nullptr;
            e.graphic->Populate(mesh, alpha);
        }
    }
    // Clears meshes left from a frame with more canvases, since callers get the whole list.
    for (size_t i = _canvases.size(); i < _meshes.size(); ++i) _meshes[i].Clear();
    return _meshes;
}

namespace {
// Texture coordinates outside the picture repeat or clamp it: such quads cannot sample a page.
bool WithinPicture(const std::vector<UIVertex>& vertices, const UIBatch& b) {
    constexpr float kSlack = 1e-4f;
    for (uint32_t v = b.firstVertex; v < b.firstVertex + b.vertexCount; ++v) {
        const glm::vec2 uv = vertices[v].uv;
        if (uv.x < -kSlack || uv.y < -kSlack || uv.x > 1.0f + kSlack || uv.y > 1.0f + kSlack) return false;
    }
    return true;
}
}  // namespace

// Neighbouring batches go out as one call when they can sample the same two textures: pictures on
// one page (or one picture drawn on its own), letters of one glyph atlas, plain colour from the
// page's white block. A batch with a shader of its own is a call of its own, as before.
void UIRenderer::BuildRuns(const UIMesh& mesh) {
    _upload.clear();
    _runs.clear();
    for (const UIBatch& b : mesh.batches) {
        Run want;
        want.batches = 1;
        want.firstVertex = static_cast<uint32_t>(_upload.size());
        want.vertexCount = b.vertexCount;
        want.first = &b;
        glm::vec4 page(0, 0, 1, 1);  // where the quads' texture coordinates land: offset and scale
        bool white = false;
        float glyph = 0.0f;
        if (b.shaderMaterial) {
            want.own = b.shaderMaterial;
            want.tex = TextureFor(b.texture, want.alphaOnly);
        } else if (b.texture.atlas) {
            bool alphaOnly = false;
            want.glyphs = TextureFor(b.texture, alphaOnly);
            glyph = 1.0f;
        } else if (b.texture.texture) {
            int p = -1;
            if (WithinPicture(mesh.vertices, b) && PagePlace(*b.texture.texture, p, page)) {
                want.tex = _pages[static_cast<size_t>(p)];
            } else {
                want.tex = TextureFor(b.texture, want.alphaOnly);
            }
        } else if (!_pages.empty()) {
            want.tex = _pages.front();
            white = true;
        } else {
            want.tex = _white;
        }
        for (uint32_t v = b.firstVertex; v < b.firstVertex + b.vertexCount; ++v) {
            const UIVertex& src = mesh.vertices[v];
            const glm::vec2 uv = white ? _whiteUV : glm::vec2(page.x + src.uv.x * page.z, page.y + src.uv.y * page.w);
            _upload.push_back({src.position, uv, src.color, glyph});
        }
        if (!_runs.empty()) {
            Run& last = _runs.back();
            const bool plain = !last.own && !want.own;
            if (plain && (!last.tex || !want.tex || last.tex == want.tex) &&
                (!last.glyphs || !want.glyphs || last.glyphs == want.glyphs)) {
                if (!last.tex) last.tex = want.tex;
                if (!last.glyphs) last.glyphs = want.glyphs;
                last.vertexCount += want.vertexCount;
                ++last.batches;
                continue;
            }
        }
        _runs.push_back(want);
    }
}

void UIRenderer::Draw(int width, int height) {
    _lastQuads = 0;
    _lastCalls = 0;
    _names.clear();
    Prepare();
    if (!EnsureGL()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    for (size_t i = 0; i < _canvases.size(); ++i) {
        const UIMesh& mesh = _meshes[i];
        if (mesh.vertices.empty()) continue;
        BuildRuns(mesh);
        const glm::mat4 vp = _canvases[i]->ViewProjection();
        const ShaderProgram* current = _program.get();
        UseProgram(*current, vp);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_upload.size() * sizeof(DrawVertex)), _upload.data(),
                     GL_STREAM_DRAW);
        for (const Run& r : _runs) {
            const ShaderProgram* own = r.own ? ProgramFor(*r.own) : nullptr;
            const ShaderProgram* wanted = own ? own : _program.get();
            if (wanted != current) {
                current = wanted;
                UseProgram(*current, vp);
            }
            if (own) {
                // The material's values are read at each draw: tweens change them between frames.
                for (const auto& [name, value] : r.own->Floats()) glUniform1f(own->Uniform(name.c_str()), value);
                for (const auto& [name, c] : r.own->Colors()) glUniform4f(own->Uniform(name.c_str()), c.r, c.g, c.b, c.a);
            }
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, r.glyphs ? r.glyphs : _white);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, r.tex ? r.tex : _white);
            glUniform1f(current->Uniform("uAlphaOnly"), r.alphaOnly ? 1.0f : 0.0f);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.firstVertex), static_cast<GLsizei>(r.vertexCount));
            ++_lastCalls;
            if (_nameCalls) _names.push_back(CallName(*_canvases[i], r));
        }
        _lastQuads += static_cast<int>(mesh.vertices.size() / 6);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

Pixels UIRenderer::Capture(RenderTarget& target) {
    // Bound first because Draw sets only the viewport and leaves the choice of target to its
    // caller.
    target.Bind();
    Draw(target.Width(), target.Height());
    return target.Read();
}

void UIRenderer::OnRender() {
    // The interface draws as the render system's overlay, so screen frames and screenshots both
    // carry it; hook in once the render system is there (it may come after this system).
    RenderSystem* rs = RenderSystem::Current();
    // Hooks in once per render system; adding the overlay again each frame would draw the
    // interface several times. A new render system or a lost connection leads to a fresh hook.
    if (!rs || (rs == _overlayOwner && _overlay.Connected())) return;
    _overlay = rs->AddOverlay([this](int width, int height) { Draw(width, height); });
    _overlayOwner = rs;
}

}  // namespace engine
