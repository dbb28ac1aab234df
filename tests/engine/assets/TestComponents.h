#pragma once
// Components and records that exercise every field kind; registered in TestComponents.cpp.
#include "engine/assets/DataRecord.h"
#include "engine/assets/Material.h"
#include "engine/assets/PhysicMaterial.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace assettest {

/// Lifecycle calls seen by Probe components, in order.
std::vector<std::string>& Journal();

enum class Kind { Left = 0, Right = 1 };

// A plain record, not a component. It is held by value, both singly and in lists, so its object
// reference sits one or two levels inside the component that holds it.
struct Row {
    Kind kind = Kind::Left;
    int Count = 0;
    engine::Ref<engine::GameObject> Target;
    static void Reflect(engine::TypeBuilder<Row>& t);
};

class Probe : public engine::Behaviour {
public:
    // Left out of Reflect, unlike label: it counts calls at run time and is not registered as a
    // field.
    int awakes = 0;
    std::string label;
    static void Reflect(engine::TypeBuilder<Probe>& t);

protected:
    void Awake() override;
};

// Holds single values first, then lists, with a nested record and a list of records among them.
// The scalar and vector members have initial values, so a field that was not filled in reads as a
// known default.
class AllKinds : public engine::Behaviour {
public:
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Kind e = Kind::Left;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat q{1, 0, 0, 0};
    engine::Color c;
    std::shared_ptr<engine::Material> mat;
    engine::Ref<engine::GameObject> obj;
    engine::Ref<engine::Transform> tr;
    engine::Ref<Probe> comp;
    std::vector<int> ints;
    std::vector<engine::Ref<engine::GameObject>> objs;
    Row row;
    std::vector<Row> rows;
    // Lists of the other kinds.
    std::vector<float> floats;
    std::vector<std::string> strings;
    std::vector<Kind> kinds;
    std::vector<glm::vec3> points;
    std::vector<glm::quat> turns;
    std::vector<engine::Color> colours;
    std::vector<std::shared_ptr<engine::Material>> mats;
    std::vector<engine::Ref<engine::Transform>> trs;
    std::vector<engine::Ref<Probe>> comps;
    static void Reflect(engine::TypeBuilder<AllKinds>& t);
};

// Stand-ins for a ball's rigid body, collider, renderer and controller.
class BodyStandIn : public engine::Component {
public:
    float mass = 1, drag = 0;
    bool useGravity = true;
    static void Reflect(engine::TypeBuilder<BodyStandIn>& t);
};
class ColliderStandIn : public engine::Component {
public:
    float radius = 0.5f;
    glm::vec3 center{0};
    std::shared_ptr<engine::PhysicMaterial> material;
    static void Reflect(engine::TypeBuilder<ColliderStandIn>& t);
};
class RendererStandIn : public engine::Component {
public:
    std::shared_ptr<engine::Material> material;
    bool castShadows = true;
    engine::Color tint;
    std::vector<std::shared_ptr<engine::Material>> materials;
    static void Reflect(engine::TypeBuilder<RendererStandIn>& t);
};
// Refers to a component, a transform and whole objects, and its rows carry object references of
// their own.
class BallStandIn : public engine::Behaviour {
public:
    Kind kind = Kind::Left;
    engine::Ref<BodyStandIn> body;
    engine::Ref<engine::Transform> visual;
    engine::Ref<engine::GameObject> self;
    engine::Ref<engine::GameObject> outside;
    std::vector<Row> rows;
    static void Reflect(engine::TypeBuilder<BallStandIn>& t);
};

// Files that name other files: templates through a component, records through a record field.
class Link : public engine::Behaviour {
public:
    std::shared_ptr<engine::Template> next;
    std::vector<std::shared_ptr<engine::Template>> more;
    static void Reflect(engine::TypeBuilder<Link>& t);
};
// A record that points at another record, so a chain can form without a component in between.
struct LinkRow {
    std::shared_ptr<engine::DataRecord> next;
    static void Reflect(engine::TypeBuilder<LinkRow>& t);
};

// Must is pure, so an object can exist only through a derived class that overrides it.
class AbstractPart : public engine::Behaviour {
public:
    virtual void Must() = 0;
};

}  // namespace assettest

// Shares its short name with Tool::Pools but declares no fields, so the presence of OriginCount
// tells which of the two was picked.
class Pools : public engine::Behaviour {};
namespace Tool {
class Pools : public engine::Behaviour {
public:
    int OriginCount = 0;
    // Inside the class, Pools means Tool::Pools and not the global class.
    static void Reflect(engine::TypeBuilder<Pools>& t) { t.Field("OriginCount", &Pools::OriginCount); }
};
}  // namespace Tool
