#include "engine/assets/Mesh.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace engine {

namespace {

// Limits keep a hostile mesh file from asking for gigabytes of vertices.
constexpr int kMaxSegments = 512;

// With a lowest of 3, a request for 1 gives 3 and a request for 1000 gives 512.
int ClampSegments(int n, int lowest) { return std::clamp(n, lowest, kMaxSegments); }

struct Builder {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> i;

    uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        v.push_back({p, n, uv});
        return static_cast<uint32_t>(v.size() - 1);
    }
    // a = (u0, v0), b = (u1, v0), c = (u1, v1), d = (u0, v1); outward when cross(dU, dV) is.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { i.insert(i.end(), {a, b, c, a, c, d}); }
};

struct ProfilePoint {
    float r, y;    // position in the (radius, height) half plane
    float nr, ny;  // outward normal in that plane
    float v;       // texture coordinate along the profile
};

// Turns a profile listed from top to bottom about y; that order makes cross(dPhi, dProfile) point out.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    // Indices are offset by what the builder already holds, so several parts can share one
    // builder.
    const uint32_t base = static_cast<uint32_t>(b.v.size());
    // One column more than there are segments: the first and last columns share positions but have
    // u = 0 and u = 1, so the texture doesn't run backwards across the seam. 24 segments give 25
    // columns.
    const uint32_t columns = static_cast<uint32_t>(segments) + 1;
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float phi = u * glm::two_pi<float>();
            float c = std::cos(phi), sn = std::sin(phi);
            b.Add({p.r * c, p.y, p.r * sn}, glm::normalize(glm::vec3(p.nr * c, p.ny, p.nr * sn)), {u, p.v});
        }
    }
    // Joins each profile row to the next, so n points make n - 1 bands. A default sphere has 17
    // rows of 25 vertices and 16 bands of 24 quads, or 768 triangles.
    for (uint32_t k = 0; k + 1 < profile.size(); ++k)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = base + k * columns + s;
            b.Quad(a, a + 1, a + 1 + columns, a + columns);
        }
}

// A disc at height y; up selects the face pointing +y.
void Disc(Builder& b, float radius, float y, int segments, bool up) {
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    uint32_t centre = b.Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float phi = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
        float c = std::cos(phi), sn = std::sin(phi);
        b.Add({radius * c, y, radius * sn}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        if (up) b.i.insert(b.i.end(), {centre, first + s + 1, first + s});
        else b.i.insert(b.i.end(), {centre, first + s, first + s + 1});
    }
}

// Moves the arrays out, so the builder must not be used afterwards.
std::shared_ptr<Mesh> Finish(Builder& b) { return std::make_shared<Mesh>(std::move(b.v), std::move(b.i)); }

}  // namespace

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
    : _vertices(std::move(vertices)), _indices(std::move(indices)) {
    // Must follow the member moves, since it reads _vertices. Nothing changes the vertices later,
    // so the bounds stay valid.
    ComputeBounds();
}

void Mesh::ComputeBounds() {
    if (_vertices.empty()) return;
    // Starts from a real vertex, not from zero, which would pull the origin into the bounds:
    // heights 2 to 3 would come out as 0 to 3.
    _min = _max = _vertices.front().position;
    for (const auto& v : _vertices) {
        _min = glm::min(_min, v.position);
        _max = glm::max(_max, v.position);
    }
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = ClampSegments(segments, 3);
    rings = ClampSegments(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rings);
        float theta = t * glm::pi<float>();
        // Theta goes from 0 at the top pole to pi at the bottom, giving the order Revolve needs.
        // On a sphere the normal is the position without the radius, and v falls from 1 to 0.
        profile.push_back({radius * std::sin(theta), radius * std::cos(theta), std::sin(theta), std::cos(theta), 1.0f - t});
    }
    Builder b;
    Revolve(b, profile, segments);
    return Finish(b);
}

std::shared_ptr<Mesh> Mesh::Cube(glm::vec3 size) {
    struct Face {
        glm::vec3 n, u, v;  // cross(u, v) == n
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    Builder b;
    glm::vec3 h = size * 0.5f;
    for (const Face& f : faces) {
        glm::vec3 c = f.n * h, du = f.u * h, dv = f.v * h;
        uint32_t a = b.Add(c - du - dv, f.n, {0, 0});
        uint32_t bb = b.Add(c + du - dv, f.n, {1, 0});
        uint32_t cc = b.Add(c + du + dv, f.n, {1, 1});
        uint32_t d = b.Add(c - du + dv, f.n, {0, 1});
        b.Quad(a, bb, cc, d);
    }
    return Finish(b);
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = ClampSegments(segments, 3);
    float h = height * 0.5f;
    Builder b;
    // Two points make a single band; both normals are purely radial, so the side shades as round
    // without bending at the rims.
    Revolve(b, {{radius, h, 1, 0, 1}, {radius, -h, 1, 0, 0}}, segments);
    Disc(b, radius, h, segments, true);
    Disc(b, radius, -h, segments, false);
    return Finish(b);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings) {
    segments = ClampSegments(segments, 3);
    rings = ClampSegments(rings, 1);
    // Half the length of the straight part. Height 2 and radius 0.5 give 0.5; a height below the
    // diameter gives 0, leaving a sphere taller than was asked for.
    float straight = std::max(0.0f, height * 0.5f - radius);
    float total = 2.0f * straight + 2.0f * radius;
    std::vector<ProfilePoint> profile;
    auto add = [&](float r, float y, float nr, float ny) { profile.push_back({r, y, nr, ny, (y + total * 0.5f) / total}); };
    for (int k = 0; k <= rings; ++k) {  // top cap, pole to equator
        float theta = static_cast<float>(k) / static_cast<float>(rings) * glm::half_pi<float>();
        add(radius * std::sin(theta), straight + radius * std::cos(theta), std::sin(theta), std::cos(theta));
    }
    // The equator is listed again, lower by the straight length, and the band between the two
    // equator rows forms the capsule's side.
    for (int k = 0; k <= rings; ++k) {  // bottom cap, equator to pole
        float theta = glm::half_pi<float>() + static_cast<float>(k) / static_cast<float>(rings) * glm::half_pi<float>();
        add(radius * std::sin(theta), -straight + radius * std::cos(theta), std::sin(theta), std::cos(theta));
    }
    Builder b;
    Revolve(b, profile, segments);
    return Finish(b);
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
    subdivisions = ClampSegments(subdivisions, 1);
    Builder b;
    const uint32_t n = static_cast<uint32_t>(subdivisions);
    for (uint32_t z = 0; z <= n; ++z)
        for (uint32_t x = 0; x <= n; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(z) / static_cast<float>(n);
            b.Add({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    // Grid u runs along x and v along z; cross(x, z) is -y, so the quad is walked the other way.
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t x = 0; x < n; ++x) {
            // Rows hold n + 1 vertices. With n = 10, cell x = 2, z = 1 starts at 13 and its quad
            // is 13, 24, 25, 14.
            uint32_t a = z * (n + 1) + x;
            b.Quad(a, a + (n + 1), a + (n + 1) + 1, a + 1);
        }
    return Finish(b);
}

std::shared_ptr<Mesh> Mesh::Lathe(const std::vector<LathePoint>& profileUp, int segments, bool capBottom, bool capTop) {
    segments = ClampSegments(segments, 3);
    if (profileUp.size() < 2) return std::make_shared<Mesh>();
    // Revolve wants top to bottom.
    std::vector<LathePoint> pts(profileUp.rbegin(), profileUp.rend());
    float length = 0.0f;
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t k = 1; k < pts.size(); ++k) {
        // Measures distance along the profile so that v follows real length and the texture isn't
        // stretched where points lie far apart.
        length += std::hypot(pts[k].radius - pts[k - 1].radius, pts[k].y - pts[k - 1].y);
        along[k] = length;
    }
    std::vector<ProfilePoint> profile;
    for (size_t k = 0; k < pts.size(); ++k) {
        // Smooth normal: the average of the outward normals of the segments meeting here.
        glm::vec2 n(0.0f);
        auto segNormal = [&](size_t a, size_t b) {
            glm::vec2 d(pts[b].radius - pts[a].radius, pts[b].y - pts[a].y);
            float len = glm::length(d);
            // Turns the downward direction a quarter turn: (0, -1) becomes (1, 0), away from the
            // axis. Coinciding points add nothing to the sum.
            return len > 0.0f ? glm::vec2(-d.y, d.x) / len : glm::vec2(0.0f);
        };
        if (k > 0) n += segNormal(k - 1, k);
        if (k + 1 < pts.size()) n += segNormal(k, k + 1);
        // Opposite or missing segment normals sum to zero, which can't be normalised, so the
        // normal falls back to straight outward.
        if (glm::length(n) == 0.0f) n = {1.0f, 0.0f};
        n = glm::normalize(n);
        // Segments of length 1 and 3 give v = 1, 0.75 and 0 from top to bottom.
        float v = length > 0.0f ? 1.0f - along[k] / length : 0.0f;
        profile.push_back({std::max(0.0f, pts[k].radius), pts[k].y, n.x, n.y, v});
    }
    Builder b;
    Revolve(b, profile, segments);
    // The list is reversed, so front is the top end. An end on the axis is already closed and gets
    // no disc.
    if (capTop && profile.front().r > 0.0f) Disc(b, profile.front().r, profile.front().y, segments, true);
    if (capBottom && profile.back().r > 0.0f) Disc(b, profile.back().r, profile.back().y, segments, false);
    return Finish(b);
}

std::shared_ptr<Asset> Mesh::LoadFrom(AssetStore& store, const AssetFile& file) {
    nlohmann::json doc;
    if (!ReadJsonAsset(store, file, doc)) return nullptr;
    AssetJsonReader r(file, doc);
    if (!r.IsObject()) return nullptr;
    std::string kind = r.String("primitive", "");
    int segments = r.Int("segments", kind == "lathe" ? 32 : 24);
    if (kind == "sphere") return Sphere(r.Float("radius", 0.5f), segments, r.Int("rings", 16));
    if (kind == "cube") {
        // Without a usable size the cube has sides of 1.
        auto s = r.Floats("size", 3);
        return Cube(s ? glm::vec3((*s)[0], (*s)[1], (*s)[2]) : glm::vec3(1.0f));
    }
    if (kind == "cylinder") return Cylinder(r.Float("radius", 0.5f), r.Float("height", 2.0f), segments);
    if (kind == "capsule") return Capsule(r.Float("radius", 0.5f), r.Float("height", 2.0f), segments, r.Int("rings", 8));
    if (kind == "plane") return Plane(r.Float("width", 10.0f), r.Float("depth", 10.0f), r.Int("subdivisions", 10));
    if (kind == "lathe") {
        std::vector<LathePoint> profile;
        const auto* p = r.Get("profile");
        // Bounds the vertex count together with the segment limit: 4096 points by 513 columns is
        // about 2.1 million vertices.
        bool ok = p && p->is_array() && p->size() >= 2 && p->size() <= 4096;
        if (ok)
            for (const auto& e : *p) {
                LathePoint point;
                if (!e.is_array() || e.size() != 2 || !JsonToNumber(e[0], point.radius) || !JsonToNumber(e[1], point.y)) {
                    ok = false;
                    break;
                }
                profile.push_back(point);
            }
        if (!ok) {
            r.Error("profile", "expected two or more [radius, y] pairs");
            return nullptr;
        }
        return Lathe(profile, segments, r.Bool("capBottom", true), r.Bool("capTop", false));
    }
    // A missing "primitive" also ends here, as an empty name.
    r.Error("primitive", fmt::format("unknown primitive \"{}\" (sphere, cube, cylinder, capsule, plane or lathe)", kind));
    return nullptr;
}

}  // namespace engine
