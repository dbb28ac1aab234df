#pragma once
#include "engine/render/GLContext.h"
#include "engine/render/ShaderProgram.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Material;
class Mesh;
class Texture;
struct RenderStats;
namespace detail {
struct GpuMesh;
}

/// How a material's shader name is drawn.
enum class ShaderKind { Lit, Unlit, Transparent, Additive };
/// The kind for a shader name: names with "Additive" add, with "Transparent", "Fade", "Sprite" or
/// "Particle" blend, with "Unlit" skip lighting; everything else ("Standard", "Lit") is lit.
ShaderKind ShaderKindOf(std::string_view shaderName);

/// The GL side of the renderer: programs, buffers, batching and the per-camera draw.
class RenderDevice {
public:
    explicit RenderDevice(GLFlavour flavour);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    bool Valid() const { return _valid; }
    /// Draws one camera into the bound framebuffer of the given size, adding to the stats.
    void DrawCamera(Camera& camera, int width, int height, RenderStats& stats);

private:
    struct Program {
        ShaderProgram program;
        int viewProj = -1, lightViewProj = -1, color = -1, mainTex = -1, shadowMap = -1, glossiness = -1;
        int lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, shadowStrength = -1, shadowTexel = -1, softDisc = -1;
        int patternScale = -1;
        void Locate();
    };
    struct BatchKey {
        const void* mesh;
        const void* material;
        int flags;  // shadow switches and sorting order share the key
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const;
    };
    struct Batch {
        Mesh* mesh = nullptr;
        Material* material = nullptr;
        detail::GpuMesh* gpu = nullptr;
        ShaderKind kind = ShaderKind::Lit;
        bool castShadows = true;
        bool receiveShadows = true;
        int sortingOrder = 0;
        uint64_t stamp = 0;
        size_t offset = 0;  // first instance in the frame's instance buffer
        std::vector<glm::mat4> matrices;
    };
    /// One sprite or particle as the quad shader reads it.
    struct QuadInstance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 uvRect;
    };
    struct TransparentItem {
        int order;
        float distance;
        int batch;  // mesh batch index, or -1 for quads
        Material* material;
        unsigned texture;  // quads: texture to draw with
        bool softDisc;
        size_t first, count;  // quads: range in _quads
    };

    /// Where the camera stands and what it projects, for one camera's passes.
    struct CameraView {
        glm::mat4 viewProj;
        glm::vec3 position;
        glm::vec3 forward;
    };

    // The steps of DrawCamera, in order.
    void ClearTarget(const Camera& camera, RenderStats& stats);
    /// Batches the camera's meshes, orders transparent ones and uploads the instance matrices.
    void PrepareMeshes(const Camera& camera, const CameraView& eye, RenderStats& stats);
    /// Depth test, back-face culling and no blending, as the shadow and opaque passes draw.
    void BeginDepthTested();
    /// Depth from the sun into the shadow map; leaves no shadow when nothing casts one.
    void DrawShadowPass(RenderStats& stats);
    void SetLightAndCamera(const CameraView& eye);
    void DrawOpaquePass(RenderStats& stats);
    /// Gathers sprites and particles into the transparent order and uploads their instances.
    void PrepareQuads(const Camera& camera, const CameraView& eye, RenderStats& stats);
    /// Blended meshes, sprites and particles, back to front within each sorting order.
    void DrawTransparentPass(const CameraView& eye, RenderStats& stats);
    /// Leaves the GL state as the next camera or the overlays expect it.
    void EndCamera();

    void GatherMeshes(const Camera& camera);
    /// The box around every opaque instance; false when there is none.
    bool ShadowCasterBounds(glm::vec3& lo, glm::vec3& hi) const;
    /// The shadow map's framebuffer, made on first use; false (the previous one bound) when incomplete.
    bool MakeShadowTarget(unsigned previousFramebuffer);
    void GatherQuads(const Camera& camera, const CameraView& eye);
    void GatherSprites(uint32_t cullingMask, const CameraView& eye);
    void GatherParticles(const Camera& camera, const CameraView& eye);
    void PackInstances();
    void UploadInstances();
    void DrawBatch(const Batch& b, RenderStats& stats, const char* pass);
    /// count instances of one mesh from the instance buffer's slot `first`.
    void DrawInstances(const detail::GpuMesh& gpu, size_t first, size_t count, RenderStats& stats);
    /// Whether the batch draws into the shadow map.
    static bool CastsShadow(const Batch& b);
    void DrawTransparentBatch(const TransparentItem& item, RenderStats& stats);
    void DrawQuadRun(const TransparentItem& first, size_t count, const CameraView& eye, RenderStats& stats);
    /// A texture other than 0 stands in for the material's own.
    void ApplyMaterial(Program& p, const Material* m, unsigned overrideTexture);
    unsigned Texture2D(Texture* t);
    Program& ProgramFor(ShaderKind kind);

    uint64_t _id = 0;
    bool _valid = false;
    GLFlavour _flavour;
    Program _lit, _unlit, _shadow, _quad;
    unsigned _instanceBuffer = 0;
    size_t _instanceCapacity = 0;
    unsigned _quadVao = 0, _quadCorners = 0, _quadBuffer = 0;
    size_t _quadCapacity = 0;
    unsigned _white = 0;
    unsigned _shadowFbo = 0, _shadowDepth = 0, _emptyShadow = 0;
    int _shadowSize = 2048;
    glm::mat4 _lightViewProj{1.0f};
    float _shadowStrength = 0.0f;
    uint64_t _frame = 0;

    std::unordered_map<BatchKey, int, BatchKeyHash> _batchIndex;
    std::vector<Batch> _batches;
    std::vector<int> _active;  // batches with instances this camera
    // The shadow casters grouped by mesh (in the order their meshes first appear), then the rest:
    // the order instances are packed in, so that casters of one mesh lie side by side.
    std::vector<int> _packOrder;
    std::vector<char> _packed;
    std::vector<glm::mat4> _instances;
    std::vector<QuadInstance> _quads;
    std::vector<TransparentItem> _transparent;
    std::vector<std::pair<float, size_t>> _sortScratch;
    std::vector<QuadInstance> _quadScratch;
};

}  // namespace engine
