#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereBoxContacts.h"
#include "engine/physics/StillSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace detail {

// Two bodies that stand still or are moved by their transforms never push each other, and their
// touching is not reported unless one is a trigger: such pairs are kept out of the pair cache, as
// Bullet's own default filter does for its static and kinematic groups. A board carrying hundreds
// of frozen bodies would otherwise keep, look up and walk every pair between them each step.
bool PushFree(const btCollisionObject* a, const btCollisionObject* b) {
    return a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() && a->hasContactResponse() &&
           b->hasContactResponse();
}

// A body that settles: decoration (Rigidbody::SetSettles).
bool Settles(const btCollisionObject* o) {
    if (o->getUserIndex2() != kOwnedTag) return false;
    const auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
    return b->rigidbody != nullptr && b->rigidbody->Settles();
}

// The swept collision of a fast body that settles looks only for what stands still (as Bullet's own
// static-only sweep does, which it leaves compiled out): decoration passing through another moving
// piece within one step goes unseen, and most of a rain's sweeps would otherwise test its falling
// pieces against each other. Balls and the bead keep sweeping against everything.
bool SweepFree(const btCollisionObject* a, const btCollisionObject* b) {
    return !a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject() && (Settles(a) || Settles(b));
}

struct PairFilter : btOverlapFilterCallback {
    // Set while Bullet sweeps fast bodies, which asks this filter about each body the sweep meets.
    bool sweeping = false;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (sweeping && SweepFree(a, b)) return false;
        return !PushFree(a, b);
    }
};

// Bullet keeps the predictive contacts of fast bodies from one step to the start of the next and
// does not drop them when a body leaves; a body freed meanwhile would leave them dangling.
// Bullet sweeps a fast body twice a step: for contacts ahead of it, which the solver keeps it from
// passing, and again after solving, to clamp its motion at the first hit. Bodies that settle make
// do with the first (they come to rest on a thin board all the same), made by our own sweep
// against what stands still (StillSweep.h), and both sweeps tell the pair filter.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    PairFilter* filter = nullptr;
    void ReleasePredictiveContacts() { releasePredictiveContacts(); }
    void createPredictiveContacts(btScalar dt) override {
        releasePredictiveContacts();
        filter->sweeping = true;
        // In Bullet's order, body by body, so the contacts reach the solver as they would.
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            if (Settles(m_nonStaticRigidBodies[i]))
                SweepAgainstStill(*this, *m_nonStaticRigidBodies[i], dt, m_predictiveManifolds);
            else createPredictiveContactsInternal(&m_nonStaticRigidBodies[i], 1, dt);
        }
        filter->sweeping = false;
    }
    void integrateTransforms(btScalar dt) override {
        _unclamped.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getCcdMotionThreshold() == 0 || !Settles(body)) continue;
            _unclamped.emplace_back(body, body->getCcdMotionThreshold());
            body->setCcdMotionThreshold(0);
        }
        filter->sweeping = true;
        btDiscreteDynamicsWorld::integrateTransforms(dt);
        filter->sweeping = false;
        for (auto& [body, threshold] : _unclamped) body->setCcdMotionThreshold(threshold);
    }

private:
    std::vector<std::pair<btRigidBody*, btScalar>> _unclamped;  // scratch of one step
};

// Groups of touching bodies whose moving members all settle are decoration, solved with fewer
// iterations (PhysicsSettings::DecorationSolverIterations): a rain of small pieces bouncing apart
// needs less care than a stack of balls.
struct Solver : btSequentialImpulseConstraintSolver {
    int decorationIterations = PhysicsSettings{}.DecorationSolverIterations;
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* draw, btDispatcher* dispatcher) override {
        bool decoration = numConstraints == 0 && info.m_numIterations > decorationIterations;
        for (int i = 0; decoration && i < numBodies; ++i)
            decoration = bodies[i]->isStaticOrKinematicObject() || Settles(bodies[i]);
        if (!decoration)
            return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                                   numConstraints, info, draw, dispatcher);
        btContactSolverInfo fewer = info;
        fewer.m_numIterations = decorationIterations;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, fewer, draw, dispatcher);
    }
};

// Bullet keeps contacts and pair algorithms in pools made, and zeroed, with the world: 4096 of each
// by default, 3.5 MB written in the frame that makes the world (most of a level's load frame).
// Past its pools Bullet allocates them one at a time; the win show's rain pairs up to 5000 bodies
// for a second, and a smaller pool costs it no more than it saves at the load.
btDefaultCollisionConstructionInfo Pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

struct BulletParts {
    btDefaultCollisionConfiguration config{Pools()};
    btCollisionDispatcher dispatcher{&config};
    PairFilter pairFilter;
    btDbvtBroadphase broadphase;
    Solver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Balls, fill and bead are spheres, and the boards are built of boxes.
    BulletParts() {
        UseSphereBoxContacts(dispatcher);
        world.filter = &pairFilter;
    }
};

void BodyMotionState::setWorldTransform(const btTransform& t) {
    pose = t;
    PhysicsBody& b = *owner;
    Transform& tr = *b.transform;
    const bool blend = b.rigidbody != nullptr && b.rigidbody->Interpolate();
    const glm::vec3 fromPosition = blend ? tr.Position() : glm::vec3(0.0f);
    const glm::quat fromRotation = blend ? tr.Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    tr.SetPositionAndRotation(ToGlm(t.getOrigin()), ToGlm(t.getRotation()));
    b.syncedVersion = tr.Version();
    if (blend) tr.SetStepStart(fromPosition, fromRotation, Engine::Current().Clock().fixedStepCount);
    ++b.world->_writesThisStep;
}

bool PhysicsBody::IsDynamic() const { return rigidbody && !rigidbody->IsKinematic() && !rigidbody->IsSettled(); }
bool PhysicsBody::IsKinematic() const { return rigidbody && (rigidbody->IsKinematic() || rigidbody->IsSettled()); }

float PhysicsBody::InnerRadius() const {
    float inner = std::numeric_limits<float>::max();
    for (Collider* c : colliders) inner = std::min(inner, c->InnerRadius(builtScale));
    return inner;
}

Collider* PhysicsBody::ColliderAt(int childIndex) const {
    if (colliders.empty()) return nullptr;
    if (compound && childIndex >= 0 && childIndex < static_cast<int>(colliders.size()))
        return colliders[static_cast<size_t>(childIndex)];
    return colliders.front();
}

}  // namespace detail

namespace {

using detail::PhysicsBody;

PhysicsBody* Owner(const btCollisionObject* o) {
    return o && o->getUserIndex2() == detail::kOwnedTag ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

// Material combine modes per pair. Bullet's hooks are process-wide, so bodies of other worlds keep
// Bullet's own rule (the product).
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    PhysicsBody* pa = Owner(a);
    PhysicsBody* pb = Owner(b);
    if (!pa || !pb) return btManifoldResult::calculateCombinedFriction(a, b);
    const auto mode = std::max(pa->frictionCombine, pb->frictionCombine);
    return CombinePhysicValues(mode, a->getFriction(), b->getFriction());
}

btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    PhysicsBody* pa = Owner(a);
    PhysicsBody* pb = Owner(b);
    if (!pa || !pb) return btManifoldResult::calculateCombinedRestitution(a, b);
    const auto mode = std::max(pa->bounceCombine, pb->bounceCombine);
    return CombinePhysicValues(mode, a->getRestitution(), b->getRestitution());
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t{a} << 32) | b;
}

// Layer filtering of queries by the hit body's own layer only, so a body whose layer collides with
// nothing can still be found by a cast.
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;
    }
};

struct LayerSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;
    }
};

int GroupOf(int layer) { return static_cast<int>(1u << layer); }

// A body may sleep once it moves slower than the linear threshold and its surface turns slower
// than that too: a small body's angular threshold is the linear one over its inner radius (never
// below the angular setting). One angular figure for every size would keep a centimetre gem
// awake while it turns its surface at millimetres a second, and with it every body it touches.
void ApplySleepingThresholds(PhysicsBody& b, const PhysicsSettings& settings) {
    const float inner = b.InnerRadius();
    float angular = settings.AngularSleepingThreshold;
    if (inner > 0.0f && inner < std::numeric_limits<float>::max())
        angular = std::max(angular, settings.LinearSleepingThreshold / inner);
    b.body->setSleepingThresholds(settings.LinearSleepingThreshold, angular);
}

}  // namespace

struct PhysicsWorld::ContactEvent {
    Ref<Collider> a, b;
    glm::vec3 point;
    glm::vec3 normalOnB;  // from b towards a
    glm::vec3 velocityA, velocityB;
    bool trigger;
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : _bt(std::make_unique<detail::BulletParts>()) {
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    _bt->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&_bt->pairFilter);
    // Bodies moved by their transforms update their own bounds (FollowTransform); Bullet need only
    // update the awake ones, and bodies asleep or standing still settle in its tree of fixed bounds.
    _bt->world.setForceUpdateAllAabbs(false);
    ApplySettings(settings);
}

PhysicsWorld::~PhysicsWorld() { OnShutdown(); }

void PhysicsWorld::OnShutdown() {
    if (_shutdown) return;
    _shutdown = true;
    for (auto& b : _leaving) RemoveFromWorld(*b);
    _leaving.clear();
    _retune.clear();
    for (auto& b : _bodies) {
        RemoveFromWorld(*b);
        for (Collider* c : b->colliders) c->_body = nullptr;
        if (b->rigidbody) b->rigidbody->_body = nullptr;
    }
    _bodies.clear();
    _dirty.clear();
    // With every body gone only the predictive contacts of fast bodies are left; Bullet frees
    // those at the start of its next step, which never comes, so free them here.
    btDispatcher& d = _bt->dispatcher;
    for (int i = d.getNumManifolds() - 1; i >= 0; --i) d.releaseManifold(d.getManifoldByIndexInternal(i));
}

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    const bool layersChanged = settings.CollisionMatrix != _settings.CollisionMatrix;
    _settings = settings;
    // Bullet keeps this one for every world; the program runs one world at a time.
    gDeactivationTime = std::max(0.0f, settings.SleepingTime);
    gDbvtMargin = std::max(0.0f, settings.BroadphaseMargin);
    _bt->world.setGravity(ToBt(settings.Gravity));
    _bt->world.getSolverInfo().m_numIterations = std::max(1, settings.SolverIterations);
    _bt->solver.decorationIterations = std::max(1, settings.DecorationSolverIterations);
    for (auto& b : _bodies) {
        // Bodies take the world's gravity only when added; those with gravity on follow the change now.
        if (b->body && b->rigidbody && b->rigidbody->UseGravity()) b->body->setGravity(ToBt(settings.Gravity));
        if (layersChanged && b->inWorld) MarkDirty(*b);
        if (b->body) ApplySleepingThresholds(*b, settings);
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() { return _bt->world; }

int PhysicsWorld::BodyCount() const {
    // Bodies on their way out are no longer counted, though Bullet still holds them until the next batch.
    int leaving = 0;
    for (auto& b : _leaving) leaving += b->inWorld;
    return _bt->world.getNumCollisionObjects() - leaving;
}

int PhysicsWorld::PairCount() const { return _bt->broadphase.getOverlappingPairCache()->getNumOverlappingPairs(); }

int PhysicsWorld::AwakeCount() const {
    int n = 0;
    for (auto& b : _bodies)
        if (b->inWorld && b->IsDynamic() && b->body->isActive()) ++n;
    return n;
}

// ---- bookkeeping ----------------------------------------------------------------------------

PhysicsBody& PhysicsWorld::BodyFor(GameObject& go) {
    for (Collider* c : go.GetComponents<Collider>())
        if (c->_body) return *c->_body;
    if (auto* rb = go.GetComponent<Rigidbody>(); rb && rb->_body) return *rb->_body;
    auto owned = std::make_unique<PhysicsBody>();
    PhysicsBody& b = *owned;
    b.world = this;
    b.object = &go;
    b.transform = go.GetTransform();
    b.motion.owner = &b;
    b.index = _bodies.size();
    _bodies.push_back(std::move(owned));
    return b;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (_shutdown || c._body) return;
    PhysicsBody& b = BodyFor(*c.GetGameObject());
    // Keep the colliders in component order so a compound's child indices are stable.
    b.colliders.push_back(&c);
    const auto& comps = c.GetGameObject()->Components();
    auto order = [&](Collider* x) {
        return std::find_if(comps.begin(), comps.end(), [x](const auto& p) { return p.get() == x; }) - comps.begin();
    };
    std::sort(b.colliders.begin(), b.colliders.end(), [&](Collider* x, Collider* y) { return order(x) < order(y); });
    c._body = &b;
    MarkDirty(b);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    PhysicsBody* b = c._body;
    if (!b) return;
    c._body = nullptr;
    b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), &c), b->colliders.end());
    MarkDirty(*b);
    ReleaseIfEmpty(*b);
}

void PhysicsWorld::AddRigidbody(Rigidbody& rb) {
    if (_shutdown || rb._body) return;
    PhysicsBody& b = BodyFor(*rb.GetGameObject());
    b.rigidbody = &rb;
    rb._body = &b;
    MarkDirty(b);
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& rb) {
    PhysicsBody* b = rb._body;
    if (!b) return;
    // Keep the velocity for a later re-enable, as the body itself goes away.
    if (b->body && b->inWorld) {
        rb._pendingVelocity = ToGlm(b->body->getLinearVelocity());
        rb._pendingAngularVelocity = ToGlm(b->body->getAngularVelocity());
    }
    rb._body = nullptr;
    rb._settled = false;
    b->rigidbody = nullptr;
    MarkDirty(*b);
    ReleaseIfEmpty(*b);
}

void PhysicsWorld::ReleaseIfEmpty(PhysicsBody& b) {
    if (!b.colliders.empty() || b.rigidbody) return;
    if (b.dirty) _dirty.erase(std::remove(_dirty.begin(), _dirty.end(), &b), _dirty.end());
    if (b.retune) _retune.erase(std::remove(_retune.begin(), _retune.end(), &b), _retune.end());
    b.dirty = b.retune = false;
    const size_t i = b.index;
    std::swap(_bodies[i], _bodies.back());
    _bodies[i]->index = i;
    // A level's worth of bodies going in one frame leaves Bullet in one pass before the next step
    // or query, rather than each rescanning every contact pair on its way out.
    if (b.inWorld) {
        b.leaving = true;
        b.object = nullptr;
        b.transform = nullptr;
        _leaving.push_back(std::move(_bodies.back()));
    }
    _bodies.pop_back();
}

void PhysicsWorld::MarkDirty(PhysicsBody& b) {
    if (b.dirty) return;
    b.dirty = true;
    _dirty.push_back(&b);
}

void PhysicsWorld::MarkRetune(PhysicsBody& b) {
    if (b.dirty || b.retune) return;
    b.retune = true;
    _retune.push_back(&b);
}

void PhysicsWorld::RemoveFromWorld(PhysicsBody& b) {
    if (!b.inWorld) return;
    // The next step makes them anew; until then they may name the body that goes.
    _bt->world.ReleasePredictiveContacts();
    WakeTouching(b);
    _bt->world.removeRigidBody(b.body.get());
    b.inWorld = false;
    _structureChanged = true;
}

namespace {
// Marks the Bullet objects of one batch on their way out of the world.
constexpr int kLeavingMark = 0x6C76;
// Below this many bodies the one-pass removal costs more than it saves.
constexpr size_t kOnePassRemovalFrom = 8;

bool Leaving(const btCollisionObject* o) { return o && o->getUserIndex3() == kLeavingMark; }

struct LeavingPairs : btOverlapCallback {
    bool processOverlap(btBroadphasePair& pair) override {
        return Leaving(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
               Leaving(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    }
};
}  // namespace

void PhysicsWorld::RemoveManyFromWorld(const std::vector<PhysicsBody*>& bodies) {
    size_t inWorld = 0;
    for (PhysicsBody* b : bodies) inWorld += b->inWorld;
    if (inWorld < kOnePassRemovalFrom) {
        for (PhysicsBody* b : bodies) RemoveFromWorld(*b);
        return;
    }
    _bt->world.ReleasePredictiveContacts();
    for (PhysicsBody* b : bodies)
        if (b->inWorld) b->body->setUserIndex3(kLeavingMark);
    // One walk over the contacts wakes whatever rested on a leaving body.
    btDispatcher& d = _bt->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        auto* a = const_cast<btCollisionObject*>(m->getBody0());
        auto* c = const_cast<btCollisionObject*>(m->getBody1());
        if (Leaving(a) && !Leaving(c) && !c->isStaticOrKinematicObject()) c->activate();
        if (Leaving(c) && !Leaving(a) && !a->isStaticOrKinematicObject()) a->activate();
    }
    // One walk over the pair cache drops every pair of a leaving body (and its contacts). Bullet would
    // walk the whole cache twice for each body it removes, so the removals then run with an empty one.
    btOverlappingPairCache* pairs = _bt->broadphase.m_paircache;
    LeavingPairs leavingPairs;
    pairs->processAllOverlappingPairs(&leavingPairs, &d);
    btNullPairCache none;
    _bt->broadphase.m_paircache = &none;
    for (PhysicsBody* b : bodies) {
        if (!b->inWorld) continue;
        _bt->world.removeRigidBody(b->body.get());
        b->body->setUserIndex3(-1);
        b->inWorld = false;
    }
    _bt->broadphase.m_paircache = pairs;
    _structureChanged = true;
}

void PhysicsWorld::FlushLeaving() {
    if (_leaving.empty()) return;
    _batch.clear();
    for (auto& b : _leaving) _batch.push_back(b.get());
    RemoveManyFromWorld(_batch);
    _batch.clear();
    _leaving.clear();
}

// Bodies resting on one that goes away or changes would otherwise sleep on in mid-air.
void PhysicsWorld::WakeTouching(PhysicsBody& b) {
    btDispatcher& d = _bt->dispatcher;
    const btCollisionObject* self = b.body.get();
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == self   ? m->getBody1()
                                         : m->getBody1() == self ? m->getBody0()
                                                                 : nullptr;
        if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate();
    }
}

// ---- building ---------------------------------------------------------------------------------

namespace {

// Bullet divides by the mass; a dynamic body set to weigh nothing still needs a little.
constexpr float kMinDynamicMass = 1e-6f;
// The swept sphere sits a little inside the body so a grazing sweep does not stop it early.
constexpr float kSweptSphereFactor = 0.8f;

// One shape, or a compound when there are several colliders or one sits off the body's origin.
btCollisionShape* BuildShape(PhysicsBody& b, const glm::vec3& scale) {
    b.shapes.clear();
    b.compound.reset();
    bool anyOffset = false;
    for (Collider* c : b.colliders) {
        b.shapes.push_back(c->CreateShape(scale));
        anyOffset |= c->ShapeCenter() != glm::vec3(0.0f);
    }
    if (b.shapes.size() == 1 && !anyOffset) return b.shapes.front().get();
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
    for (size_t i = 0; i < b.shapes.size(); ++i) {
        btTransform local(btQuaternion::getIdentity(), ToBt(b.colliders[i]->ShapeCenter() * scale));
        b.compound->addChildShape(local, b.shapes[i].get());
    }
    return b.compound.get();
}

// Creates the Bullet body on first build; later builds swap the shape and mass in place.
void CreateOrReshapeBody(PhysicsBody& b, btCollisionShape* shape) {
    const bool dynamic = b.IsDynamic();
    const float mass = dynamic ? std::max(b.rigidbody->Mass(), kMinDynamicMass) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);

    b.motion.pose = btTransform(ToBt(b.transform->Rotation()), ToBt(b.transform->Position()));
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, &b.motion, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex2(detail::kOwnedTag);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
    }
    b.body->setWorldTransform(b.motion.pose);
    b.body->setInterpolationWorldTransform(b.motion.pose);
}

// Static without a rigid body, kinematic when asked; a body of triggers only gives no response.
void ApplyCollisionFlags(PhysicsBody& b) {
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (!b.rigidbody) flags |= btCollisionObject::CF_STATIC_OBJECT;
    else if (b.IsKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.trigger = std::all_of(b.colliders.begin(), b.colliders.end(), [](Collider* c) { return c->IsTrigger(); });
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
}

// Friction, bounce and their combine modes, rolling friction and sleeping thresholds.
void ApplySurface(PhysicsBody& b, const PhysicsSettings& settings) {
    btRigidBody& body = *b.body;
    // Material of the first collider that has one stands for the body.
    std::shared_ptr<PhysicMaterial> mat;
    for (Collider* c : b.colliders)
        if (c->SharedMaterial()) {
            mat = c->SharedMaterial();
            break;
        }
    body.setFriction(mat ? mat->DynamicFriction : settings.DefaultFriction);
    body.setRestitution(mat ? mat->Bounciness : settings.DefaultBounciness);
    b.frictionCombine = mat ? mat->FrictionCombine : PhysicMaterialCombine::Average;
    b.bounceCombine = mat ? mat->BounceCombine : PhysicMaterialCombine::Average;
    const bool rolls = std::all_of(b.colliders.begin(), b.colliders.end(), [](Collider* c) { return c->Rolls(); });
    body.setRollingFriction(rolls ? settings.SphereRollingFriction : 0.0f);
    body.setSpinningFriction(rolls ? settings.SphereRollingFriction : 0.0f);
    ApplySleepingThresholds(b, settings);
}

// Swept collision and damping for dynamic bodies; others stand still.
void ApplyMotionTuning(PhysicsBody& b) {
    btRigidBody& body = *b.body;
    if (!b.IsDynamic()) {
        body.setCcdMotionThreshold(0);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    // Small fast bodies would pass thin colliders in one step; sweep them once they move more
    // than their own size per step.
    const float inner = b.InnerRadius();
    body.setCcdMotionThreshold(inner);
    body.setCcdSweptSphereRadius(kSweptSphereFactor * inner);
    auto damping = [](float d) { return 1.0f - std::exp(-std::max(d, 0.0f)); };
    body.setDamping(damping(b.rigidbody->Drag()), damping(b.rigidbody->AngularDrag()));
}

// Bullet hands world gravity to bodies when added; one with gravity off must opt out after that.
void ApplyGravity(PhysicsBody& b, const glm::vec3& gravity) {
    if (!b.rigidbody) return;
    btRigidBody& body = *b.body;
    if (b.rigidbody->UseGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

}  // namespace

// A switch between dynamic and kinematic, or a new mass or damping, keeps the body in the Bullet
// world with its pairs and contacts: only what changed is set.
void PhysicsWorld::Retune(PhysicsBody& b) {
    b.retune = false;
    if (b.dirty) return;  // the rebuild sets everything anyway
    if (!b.inWorld || !b.body || !b.rigidbody) {
        MarkDirty(b);
        return;
    }
    btRigidBody& body = *b.body;
    const bool wasDynamic = !body.isStaticOrKinematicObject();
    const bool wasPushed = wasDynamic || !body.hasContactResponse();
    const bool dynamic = b.IsDynamic();
    const float mass = dynamic ? std::max(b.rigidbody->Mass(), kMinDynamicMass) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    ApplyCollisionFlags(b);
    ApplyMotionTuning(b);
    ApplyGravity(b, _settings.Gravity);
    const bool pushed = dynamic || !body.hasContactResponse();
    if (wasPushed && !pushed) _dropPushFreePairs = true;
    if (!wasPushed && pushed) PairAnew(b);
    if (dynamic == wasDynamic) return;
    b.motion.pose = btTransform(ToBt(b.transform->Rotation()), ToBt(b.transform->Position()));
    body.setWorldTransform(b.motion.pose);
    body.setInterpolationWorldTransform(b.motion.pose);
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b.syncedVersion = b.transform->Version();
    // A body let go starts moving; one held still rests where it is until its transform moves it.
    if (dynamic) StartMoving(b);
}

namespace {
struct PushFreePairs : btOverlapCallback {
    bool processOverlap(btBroadphasePair& pair) override {
        return detail::PushFree(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    }
};

struct PairWithEach : btBroadphaseAabbCallback {
    btBroadphaseProxy* self;
    btOverlappingPairCache* pairs;
    bool process(const btBroadphaseProxy* other) override {
        if (other != self) pairs->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
        return true;
    }
};
}  // namespace

// Bodies held still keep the pairs they made while they moved; one walk over the cache drops those
// the filter would not make now, with their contacts, for every body switched in this batch.
void PhysicsWorld::DropPushFreePairs() {
    _dropPushFreePairs = false;
    PushFreePairs pushFree;
    _bt->broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&pushFree, &_bt->dispatcher);
    _structureChanged = true;
}

// A body let go needs the pairs the filter kept from it while it was held: the broadphase makes
// pairs only when a body leaves its enlarged bounds, which a body lying still never does.
void PhysicsWorld::PairAnew(PhysicsBody& b) {
    auto* proxy = static_cast<btDbvtProxy*>(b.body->getBroadphaseHandle());
    if (!proxy) return;
    PairWithEach each;
    each.self = proxy;
    each.pairs = _bt->broadphase.getOverlappingPairCache();
    _bt->broadphase.aabbTest(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), each);
    _structureChanged = true;
}

void PhysicsWorld::Rebuild(PhysicsBody& b) {
    b.dirty = false;
    b.retune = false;
    RemoveFromWorld(b);
    if (b.colliders.empty()) return;  // a rigid body alone has nothing to collide with

    const glm::vec3 scale = glm::abs(b.transform->LossyScale());
    b.builtScale = scale;
    CreateOrReshapeBody(b, BuildShape(b, scale));
    btRigidBody& body = *b.body;
    b.serial = _nextSerial++;
    body.setUserIndex(static_cast<int>(b.serial));
    ApplyCollisionFlags(b);
    ApplySurface(b, _settings);
    ApplyMotionTuning(b);

    b.layer = b.object->Layer();
    _bt->world.addRigidBody(&body, GroupOf(b.layer), static_cast<int>(_settings.CollisionMatrix[b.layer]));
    b.inWorld = true;
    _structureChanged = true;
    ApplyGravity(b, _settings.Gravity);
    StartMoving(b);
    b.syncedVersion = b.transform->Version();
}

// A dynamic body takes up the velocity it had before it was rebuilt; a static one wakes whoever
// rests on it.
void PhysicsWorld::StartMoving(PhysicsBody& b) {
    btRigidBody& body = *b.body;
    if (b.IsDynamic()) {
        body.setLinearVelocity(ToBt(b.rigidbody->_pendingVelocity));
        body.setAngularVelocity(ToBt(b.rigidbody->_pendingAngularVelocity));
        b.rigidbody->_pendingVelocity = glm::vec3(0.0f);
        b.rigidbody->_pendingAngularVelocity = glm::vec3(0.0f);
        body.activate(true);
    } else if (b.IsKinematic()) {
        body.activate(true);
    } else {
        // Bullet adds static bodies asleep; an awake one would keep every pair with it in the narrowphase.
        WakeTouching(b);
    }
}

// ---- transforms -------------------------------------------------------------------------------

namespace {
// A relative change of scale below this is float noise from the transform chain, not a resize.
constexpr float kRebuildScaleTolerance = 1e-5f;
// Bodies moved by their transforms in one go from which the broadphase pairs them in one sweep.
constexpr size_t kOneSweepPairingFrom = 128;
}  // namespace

void PhysicsWorld::FollowTransform(PhysicsBody& b) {
    b.syncedVersion = b.transform->Version();
    if (!b.inWorld) return;
    const glm::vec3 scale = glm::abs(b.transform->LossyScale());
    const glm::vec3 d = glm::abs(scale - b.builtScale);
    if (std::max({d.x, d.y, d.z}) > kRebuildScaleTolerance * std::max(1.0f, MaxAbsComponent(b.builtScale))) {
        Rebuild(b);
        return;
    }
    const btTransform pose(ToBt(b.transform->Rotation()), ToBt(b.transform->Position()));
    const btTransform old = b.body->getWorldTransform();
    if (pose.getOrigin() == old.getOrigin() && pose.getRotation() == old.getRotation()) return;
    // Moved from outside, a settled body is let go, as a sleeping one wakes: from the next step on
    // it moves again from its new place.
    if (b.rigidbody && b.rigidbody->IsSettled()) b.rigidbody->LetGo();
    btRigidBody& body = *b.body;
    b.motion.pose = pose;
    body.setWorldTransform(pose);
    if (b.IsKinematic()) {
        // Bullet derives the kinematic velocity from the last step's pose; wake only while moving
        // (a kinematic body needs the forced wake, and sleeps again once still).
        body.activate(true);
    } else if (b.rigidbody) {
        body.setInterpolationWorldTransform(pose);
        body.activate();
    } else {
        body.setInterpolationWorldTransform(pose);
        WakeTouching(b);
    }
    _moved.push_back(&body);
    _structureChanged = true;
}

void PhysicsWorld::RebuildDirty() {
    while (!_dirty.empty()) {
        std::vector<PhysicsBody*> dirty = std::move(_dirty);
        _dirty.clear();
        _batch.clear();
        for (PhysicsBody* b : dirty)
            if (b->dirty && b->inWorld) _batch.push_back(b);
        RemoveManyFromWorld(_batch);
        _batch.clear();
        for (PhysicsBody* b : dirty)
            if (b->dirty) Rebuild(*b);
    }
}

// The changes of a frame are applied here in one pass each: bodies that went, then bodies that
// switched kinematic or mass in place, then bodies to rebuild, then moved transforms.
void PhysicsWorld::SyncTransforms() {
    if (_shutdown) return;
    FlushLeaving();
    if (!_retune.empty()) {
        std::vector<PhysicsBody*> retune = std::move(_retune);
        _retune.clear();
        for (PhysicsBody* b : retune)
            if (b->retune) Retune(*b);
        if (_dropPushFreePairs) DropPushFreePairs();
    }
    RebuildDirty();
    if (SceneEditStamp() == _seenStamp) return;
    for (size_t i = 0; i < _bodies.size(); ++i) {
        PhysicsBody& b = *_bodies[i];
        if (b.object->Layer() != b.layer && b.inWorld) {
            // Group and mask are read only when the broadphase pairs bodies: re-add to re-pair now.
            MarkDirty(b);
            continue;
        }
        if (b.transform->Version() != b.syncedVersion) FollowTransform(b);
    }
    // Bullet pairs a body that leaves its enlarged bounds by searching its tree for that one body.
    // When many move at once (a board carrying its riders), one sweep of the tree against itself
    // at the step finds their pairs for less; it stays on until that step has run.
    if (_moved.size() >= kOneSweepPairingFrom) _bt->broadphase.m_deferedcollide = true;
    for (btRigidBody* body : _moved) _bt->world.updateSingleAabb(body);
    _moved.clear();
    RebuildDirty();
    _seenStamp = SceneEditStamp();
}

// ---- stepping and contacts --------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (_shutdown || dt <= 0.0f) return;
    SyncTransforms();
    _writesThisStep = 0;
    _bt->world.stepSimulation(dt, 0);
    _bt->broadphase.m_deferedcollide = false;
    Settle(dt);
    FindContacts();
    DeliverContacts();
}

namespace {
// Bullet finds contacts before it integrates, so the first quiet step still shows what the last
// motion touched; only from the second on can nothing be new.
constexpr int kQuietStepsBeforeSkippingContacts = 2;

// Calls visit(a, b, manifold) for each pair of our bodies that touch: a pair touches while its
// manifold holds a point (distances flicker around zero at rest).
template <typename Visit>
void ForEachTouching(btDispatcher& d, const Visit& visit) {
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        PhysicsBody* a = Owner(m->getBody0());
        PhysicsBody* b = Owner(m->getBody1());
        if (a && b) visit(*a, *b, *m);
    }
}
}  // namespace

// Bodies that settle are held still once they have rested for the settling time, each on its own:
// Bullet lets a group of touching bodies sleep only when all of them rest, and in a pile of
// hundreds one body still rolling keeps the whole pile awake and solved every step. A body that
// touches a moving dynamic body waits, so that it is not left in the air by something about to
// move away; what touches it in turn does not wait on that.
void PhysicsWorld::Settle(float dt) {
    bool ready = false;
    for (auto& p : _bodies) {
        PhysicsBody& b = *p;
        b.settleReady = false;
        if (!b.inWorld || !b.rigidbody || !b.rigidbody->Settles() || !b.IsDynamic()) continue;
        const btRigidBody& body = *b.body;
        const btScalar linear = body.getLinearSleepingThreshold(), angular = body.getAngularSleepingThreshold();
        const bool still = !body.isActive() || (body.getLinearVelocity().length2() < linear * linear &&
                                                body.getAngularVelocity().length2() < angular * angular);
        b.stillFor = still ? b.stillFor + dt : 0.0f;
        b.settleReady = b.stillFor >= _settings.SettleTime;
        ready = ready || b.settleReady;
    }
    if (!ready) return;
    const auto moving = [](const PhysicsBody& b) { return b.IsDynamic() && !b.settleReady; };
    ForEachTouching(_bt->dispatcher, [&](PhysicsBody& a, PhysicsBody& b, const btPersistentManifold&) {
        if (a.trigger || b.trigger) return;
        if (a.settleReady && moving(b)) a.settleBlocked = true;
        if (b.settleReady && moving(a)) b.settleBlocked = true;
    });
    for (auto& p : _bodies) {
        PhysicsBody& b = *p;
        if (!b.settleReady) continue;
        const bool blocked = b.settleBlocked;
        b.settleReady = b.settleBlocked = false;
        if (blocked) continue;
        b.stillFor = 0.0f;
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        // Asleep at once: a kinematic body standing still needs nothing from the step.
        b.body->setActivationState(ISLAND_SLEEPING);
        b.rigidbody->_settled = true;
        MarkRetune(b);
    }
}

void PhysicsWorld::FindContacts() {
    // Contacts change only where something moved: skip the walk while everything sleeps.
    const bool quiet = _writesThisStep == 0 && !_structureChanged;
    _quietSteps = quiet ? _quietSteps + 1 : 0;
    _structureChanged = false;
    if (_quietSteps >= kQuietStepsBeforeSkippingContacts) return;

    _touchingNow.clear();
    ForEachTouching(_bt->dispatcher, [&](PhysicsBody& a, PhysicsBody& b, const btPersistentManifold& m) {
        const uint64_t key = PairKey(a.serial, b.serial);
        _touchingNow.push_back(key);
        if (std::binary_search(_touching.begin(), _touching.end(), key)) return;
        const btManifoldPoint& p = m.getContactPoint(0);
        ContactEvent e;
        e.a = a.ColliderAt(p.m_index0);
        e.b = b.ColliderAt(p.m_index1);
        e.point = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
        e.normalOnB = ToGlm(p.m_normalWorldOnB);
        e.velocityA = ToGlm(a.body->getLinearVelocity());
        e.velocityB = ToGlm(b.body->getLinearVelocity());
        e.trigger = a.trigger || b.trigger;
        _events.push_back(e);
    });
    // Sorted vectors keep their storage from step to step: no allocation per contact.
    std::sort(_touchingNow.begin(), _touchingNow.end());
    std::swap(_touching, _touchingNow);
}

void PhysicsWorld::DeliverContacts() {
    if (_events.empty()) return;
    // Callbacks may cause new events; deliver the ones of this step from a list of their own.
    _delivering.swap(_events);
    _events.clear();
    for (const ContactEvent& e : _delivering) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a.Get() : e.b.Get();
            Collider* other = side == 0 ? e.b.Get() : e.a.Get();
            if (!self || !other) break;  // a callback destroyed one of them
            GameObject* go = self->GetGameObject();
            for (Behaviour* beh : go->GetComponents<Behaviour>()) {
                Ref<Behaviour> alive(beh);
                if (!alive || !beh->IsActiveAndEnabled()) continue;
                if (!Ref<Collider>(other)) break;
                if (e.trigger) {
                    beh->OnTriggerEnter(*other);
                } else {
                    Collision c;
                    c.collider = other;
                    c.rigidbody = other->AttachedRigidbody();
                    c.gameObject = other->GetGameObject();
                    c.point = e.point;
                    c.normal = side == 0 ? e.normalOnB : -e.normalOnB;
                    c.relativeVelocity = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
                    beh->OnCollisionEnter(c);
                }
                if (!e.a || !e.b) break;
            }
        }
    }
}

// ---- queries ----------------------------------------------------------------------------------

namespace {
// Bullet's casts need an end point; an endless one ends far past any board.
constexpr float kEndlessCastLength = 1e6f;

// The hit record of a ray or sweep that touched a body of ours.
std::optional<RaycastHit> MakeHit(const btCollisionObject* object, const btVector3& point, const btVector3& normal,
                                  float distance) {
    PhysicsBody* b = Owner(object);
    if (!b) return std::nullopt;
    RaycastHit hit;
    hit.collider = b->ColliderAt(-1);
    hit.gameObject = b->object;
    hit.rigidbody = b->rigidbody;
    hit.point = ToGlm(point);
    hit.normal = ToGlm(normal.normalized());
    hit.distance = distance;
    return hit;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                uint32_t layerMask) {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f) || std::isnan(maxDistance)) return std::nullopt;
    SyncTransforms();
    const float dist = std::min(maxDistance, kEndlessCastLength);
    const glm::vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    LayerRayCallback cb(from, to);
    cb.m_collisionFilterMask = static_cast<int>(layerMask);
    _bt->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return MakeHit(cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * dist);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                   float maxDistance, uint32_t layerMask) {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f) || std::isnan(maxDistance)) return std::nullopt;
    SyncTransforms();
    const float dist = std::min(maxDistance, kEndlessCastLength);
    const glm::vec3 dir = direction / len;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
    btSphereShape sphere(radius);
    LayerSweepCallback cb(from.getOrigin(), to.getOrigin());
    cb.m_collisionFilterMask = static_cast<int>(layerMask);
    _bt->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return MakeHit(cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * dist);
}

}  // namespace engine
