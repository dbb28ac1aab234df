#pragma once
#include "engine/core/Asset.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AssetStore;
struct AssetFile;

/// One mesh vertex: position, unit normal and texture coordinate.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

/// A point of a lathe profile: distance from the y axis and height.
struct LathePoint {
    float radius = 0.0f;
    float y = 0.0f;
};

/// Vertex and triangle arrays. For each triangle (a, b, c), cross(b - a, c - a) points out of the
/// surface, which is clockwise when seen from outside in our left-handed frame.
class Mesh : public Asset {
public:
    Mesh() = default;
    Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);

    const std::vector<MeshVertex>& Vertices() const { return _vertices; }
    /// Three indices per triangle.
    const std::vector<uint32_t>& Indices() const { return _indices; }
    /// Axis-aligned bounds of the vertices (zero for an empty mesh).
    glm::vec3 BoundsMin() const { return _min; }
    glm::vec3 BoundsMax() const { return _max; }

    /// Sphere about the origin; the defaults give a unit-diameter ball.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// Box about the origin, one quad of four vertices per face.
    static std::shared_ptr<Mesh> Cube(glm::vec3 size = glm::vec3(1.0f));
    /// Closed cylinder along y about the origin.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    /// Capsule along y about the origin; height includes both caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
    /// Flat grid in the xz plane facing +y.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 10);
    /// A profile (listed from bottom to top) turned about the y axis, with optional discs closing its ends.
    static std::shared_ptr<Mesh> Lathe(const std::vector<LathePoint>& profile, int segments = 32, bool capBottom = true,
                                       bool capTop = false);

    /// Store loader for .mesh.json: {"primitive": "sphere"|"cube"|"cylinder"|"capsule"|"plane"|"lathe", ...}.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    void ComputeBounds();
    std::vector<MeshVertex> _vertices;
    std::vector<uint32_t> _indices;
    glm::vec3 _min{0.0f};
    glm::vec3 _max{0.0f};
};

}  // namespace engine
