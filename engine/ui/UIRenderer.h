#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/render/GLContext.h"
#include "engine/render/Pixels.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UIPagePacker.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Canvas;
class Material;
class RenderTarget;
class ShaderProgram;

/// Draws the canvases over whatever the cameras drew: every root canvas in sorting order, its
/// graphics in tree order, blended, without depth. Added after the render system, its render hook
/// runs after the 3D scene when the render system draws to the screen by itself.
///
/// A graphic whose material names a shader beginning with "UI/" is drawn by that shader: its
/// fragment stage is the store's text asset "Shaders/" + the name (a .frag file), run after the
/// interface's own vertex stage with vUV, vColor, uTex and uAlphaOnly, and every float and colour
/// property of the material as a uniform of the same name. A shader that is missing or does not
/// compile is reported once and the graphic is drawn plainly.
class UIRenderer : public EngineSystem {
public:
    /// True when the material's shader is an interface shader of its own ("UI/...").
    static bool HasOwnShader(const Material& material);

    explicit UIRenderer(GLFlavour flavour = GLFlavour::Desktop33);
    ~UIRenderer() override;

    /// The current engine's interface renderer (added on first use).
    static UIRenderer& Get();

    /// Lays out every root canvas and builds its quads (no GL needed); the meshes stay valid until the next call.
    const std::vector<UIMesh>& Prepare();
    /// Prepares and draws into the bound framebuffer of the given size; needs a current GL context.
    void Draw(int width, int height);
    /// Draws over the target's content and reads it back.
    Pixels Capture(RenderTarget& target);
    /// Quads drawn by the last Draw.
    int LastQuadCount() const { return _lastQuads; }
    /// Draw calls made by the last Draw.
    int LastDrawCalls() const { return _lastCalls; }
    /// Whether the next draws keep a line per call (what it drew), for the draw figures.
    void SetNameDrawCalls(bool on) { _nameCalls = on; }
    /// The lines of the last Draw's calls, when asked for.
    const std::vector<std::string>& LastDrawCallNames() const { return _names; }

    void OnRender() override;

private:
    /// A corner as the interface's shaders read it: a letter samples the glyph atlas.
    struct DrawVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
        float glyph;
    };
    /// Neighbouring batches drawn with one call.
    struct Run {
        unsigned tex = 0;               ///< the picture's page or texture on the first unit; 0: any
        unsigned glyphs = 0;            ///< the glyph atlas on the second unit; 0: any
        const Material* own = nullptr;  ///< a material with a shader of its own: a call of its own
        bool alphaOnly = false;         ///< an own shader's glyph atlas on the first unit
        uint32_t firstVertex = 0, vertexCount = 0;
        const UIBatch* first = nullptr;
        int batches = 0;
    };
    static std::string CallName(const Canvas& canvas, const Run& r);
    /// The mesh's vertices for the GPU, texture coordinates on the pages, and its runs.
    void BuildRuns(const UIMesh& mesh);
    /// The texture's place on a page (offset and size in page coordinates), packed on first use;
    /// false when it is drawn on its own (too large, or the pages are full).
    bool PagePlace(const Texture& t, int& page, glm::vec4& rect);
    bool EnsureGL();
    unsigned TextureFor(const UITextureRef& ref, bool& alphaOnly);
    /// The built program of a material's own shader, or null (then the plain one draws).
    const ShaderProgram* ProgramFor(const Material& material);
    void UseProgram(const ShaderProgram& program, const glm::mat4& viewProj);

    class RenderSystem* _overlayOwner = nullptr;
    Connection _overlay;
    GLFlavour _flavour;
    std::unique_ptr<ShaderProgram> _program;
    // Programs of the materials' own shaders by shader name; null where the shader failed.
    std::map<std::string, std::unique_ptr<ShaderProgram>, std::less<>> _ownPrograms;
    unsigned _vao = 0, _vbo = 0, _white = 0;
    std::unique_ptr<UIPagePacker> _packer;
    std::vector<unsigned> _pages;
    glm::vec2 _whiteUV{0.0f};
    std::vector<uint8_t> _padScratch;
    std::vector<DrawVertex> _upload;
    std::vector<Run> _runs;
    bool _glFailed = false;
    uint64_t _id = 0;
    std::vector<Canvas*> _canvases;
    std::vector<UIMesh> _meshes;
    int _lastQuads = 0;
    int _lastCalls = 0;
    bool _nameCalls = false;
    std::vector<std::string> _names;
};

}  // namespace engine
