#include "TestComponents.h"

namespace assettest {

// Built on the first call and alive until the program ends. Entries from one test therefore stay
// for the next unless the list is cleared.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

void Row::Reflect(engine::TypeBuilder<Row>& t) {
    t.Field("Kind", &Row::kind).Field("Count", &Row::Count).Field("Target", &Row::Target);
}

void Probe::Reflect(engine::TypeBuilder<Probe>& t) { t.Field("label", &Probe::label); }
// With a Name() of "Ball", the journal gains "Ball.Awake" and this instance's counter goes up by
// one.
void Probe::Awake() {
    ++awakes;
    Journal().push_back(Name() + ".Awake");
}

// A new member of the class needs an entry here too, since the builder learns of fields through
// these calls.
void AllKinds::Reflect(engine::TypeBuilder<AllKinds>& t) {
    t.Field("b", &AllKinds::b).Field("i", &AllKinds::i).Field("f", &AllKinds::f).Field("s", &AllKinds::s);
    t.Field("e", &AllKinds::e).Field("v2", &AllKinds::v2).Field("v3", &AllKinds::v3).Field("v4", &AllKinds::v4);
    t.Field("q", &AllKinds::q).Field("c", &AllKinds::c).Field("mat", &AllKinds::mat).Field("obj", &AllKinds::obj);
    t.Field("tr", &AllKinds::tr).Field("comp", &AllKinds::comp).Field("ints", &AllKinds::ints);
    t.Field("objs", &AllKinds::objs).Field("row", &AllKinds::row).Field("rows", &AllKinds::rows);
    t.Field("floats", &AllKinds::floats).Field("strings", &AllKinds::strings).Field("kinds", &AllKinds::kinds);
    t.Field("points", &AllKinds::points).Field("turns", &AllKinds::turns).Field("colours", &AllKinds::colours);
    t.Field("mats", &AllKinds::mats).Field("trs", &AllKinds::trs).Field("comps", &AllKinds::comps);
}

void BodyStandIn::Reflect(engine::TypeBuilder<BodyStandIn>& t) {
    t.Field("mass", &BodyStandIn::mass).Field("drag", &BodyStandIn::drag).Field("useGravity", &BodyStandIn::useGravity);
}
void ColliderStandIn::Reflect(engine::TypeBuilder<ColliderStandIn>& t) {
    t.Field("radius", &ColliderStandIn::radius)
        .Field("center", &ColliderStandIn::center)
        .Field("material", &ColliderStandIn::material);
}
void RendererStandIn::Reflect(engine::TypeBuilder<RendererStandIn>& t) {
    t.Field("material", &RendererStandIn::material).Field("castShadows", &RendererStandIn::castShadows);
    t.Field("tint", &RendererStandIn::tint).Field("materials", &RendererStandIn::materials);
}
void BallStandIn::Reflect(engine::TypeBuilder<BallStandIn>& t) {
    t.Field("kind", &BallStandIn::kind).Field("body", &BallStandIn::body).Field("visual", &BallStandIn::visual);
    t.Field("self", &BallStandIn::self).Field("outside", &BallStandIn::outside).Field("rows", &BallStandIn::rows);
}

void Link::Reflect(engine::TypeBuilder<Link>& t) { t.Field("next", &Link::next).Field("more", &Link::more); }
void LinkRow::Reflect(engine::TypeBuilder<LinkRow>& t) { t.Field("next", &LinkRow::next); }

}  // namespace assettest

// Pairs text with value, so "Right" stands for Kind::Right, which is 1.
GLUESORT_REGISTER_ENUM(assettest::Kind, {{"Left", assettest::Kind::Left}, {"Right", assettest::Kind::Right}});
GLUESORT_REGISTER_RECORD(assettest::Row);
GLUESORT_REGISTER_COMPONENT(assettest::Probe, engine::Behaviour);
GLUESORT_REGISTER_COMPONENT(assettest::AllKinds, engine::Behaviour);
GLUESORT_REGISTER_COMPONENT(assettest::BodyStandIn, engine::Component);
GLUESORT_REGISTER_COMPONENT(assettest::ColliderStandIn, engine::Component);
GLUESORT_REGISTER_COMPONENT(assettest::RendererStandIn, engine::Component);
GLUESORT_REGISTER_COMPONENT(assettest::BallStandIn, engine::Behaviour);
GLUESORT_REGISTER_COMPONENT(assettest::Link, engine::Behaviour);
GLUESORT_REGISTER_RECORD(assettest::LinkRow);
// The class has a pure virtual method, so this registers a type that cannot itself be constructed.
GLUESORT_REGISTER_COMPONENT(assettest::AbstractPart, engine::Behaviour);
// The leading colons pick the global class. It shares its short name with the next entry, so both
// need their qualified names.
GLUESORT_REGISTER_COMPONENT(::Pools, engine::Behaviour);
GLUESORT_REGISTER_COMPONENT(Tool::Pools, engine::Behaviour);
