/*
 * Stores placement as local position, rotation and scale, and derives the world matrix, rotation
 * and scale from them on demand. Setters write local values and call MarkDirty, which spreads down
 * the subtree; world getters call UpdateWorld, which climbs to dirty parents first. World-space
 * setters convert through the parent and end in the local ones. The hierarchy itself lives in the
 * game objects, whose child lists own their entries, and changes of parent go through
 * SetParentOfMany. RenderMatrix gives a smoothed placement for drawing and leaves the stored one
 * alone.
 */
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

namespace engine {

GLUESORT_REGISTER_COMPONENT(Transform, Component);

// Walks the whole subtree even when it is already dirty, because each descendant's version must
// change too. This upholds the rule UpdateWorld relies on: below a dirty transform there is no
// clean one.
void Transform::MarkDirty() {
    _dirty = true;
    ++_version;
    ++detail::g_sceneEditStamp;
    OnTransformChanged();
    GameObject* go = GetGameObject();
    if (!go) return;
    // Descendants' world placement depends on ours.
    for (auto& child : go->_children) child->GetTransform()->MarkDirty();
}

uint64_t Transform::Version() const { return _version; }

// Notes the pose a physics step began with, next to the current version. Call it after the step's
// end pose has been written: a later change raises the version, and RenderMatrix then drops the
// blend.
void Transform::SetStepStart(const glm::vec3& position, const glm::quat& rotation, uint64_t step) {
    _stepStartPosition = position;
    _stepStartRotation = rotation;
    _stepVersion = _version;
    _stepCount = step;
}

// Blends from the pose at the start of the last physics step to the present one. With a step of
// 0.02 s and 0.005 s left in the accumulator, the share is 0.25, so a body that went from x = 1 to
// x = 3 is drawn at x = 1.5.
glm::mat4 Transform::RenderMatrix() const {
    const glm::mat4& world = LocalToWorldMatrix();
    // Moved since the step was recorded, for instance by a script: the recorded start no longer
    // belongs to this pose.
    if (_stepVersion != _version) return world;
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) return world;
    const TimeState& t = engine->Clock();
    // A body the last step did not move is at rest (or was placed by hand): drawn where it is.
    if (t.fixedStepCount != _stepCount || t.fixedDeltaTime <= 0.0f) return world;
    // The frame's time lies this far into the next step; drawing the same share of the way through
    // the last one keeps the motion even when frames and steps do not line up.
    const float along = std::clamp(static_cast<float>(t.accumulator / t.fixedDeltaTime), 0.0f, 1.0f);
    const glm::vec3 end(world[3]);
    const glm::quat endRotation = Rotation();
    glm::mat4 linear = world;
    // The translation is taken out so that the turn below pivots on the object's own origin, not
    // the world's.
    linear[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // The turn leads from the end rotation back to the blended one. Applying it to the world
    // matrix, instead of rebuilding that from rotation and scale, keeps any shear inherited from
    // parents; at a share of 1 it is the identity.
    const glm::quat turn = glm::slerp(_stepStartRotation, endRotation, along) * glm::inverse(endRotation);
    glm::mat4 drawn = glm::mat4_cast(turn) * linear;
    drawn[3] = glm::vec4(glm::mix(_stepStartPosition, end, along), 1.0f);
    return drawn;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}

// Normalised because UpdateWorld turns the quaternion into a matrix that is a pure rotation only
// for unit length; repeated products would drift from it.
void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}

// Sets both values with a single MarkDirty, so the subtree is walked once instead of twice.
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkDirty();
}

// Angles are worked out from the quaternion, not stored, so they may read back as a different set
// for the same rotation.
glm::vec3 Transform::LocalEulerAngles() const { return math::QuatToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(math::EulerToQuat(d)); }

// Rebuilds the cached world values from the local ones. Looking at the direct parent is enough: if
// that is clean, so are its ancestors, since MarkDirty reaches every descendant.
void Transform::UpdateWorld() const {
    // Translation * rotation * scale, written out: the columns of the rotation scaled.
    const glm::mat3 r = glm::mat3_cast(_localRotation);
    glm::mat4 local(glm::vec4(r[0] * _localScale.x, 0.0f), glm::vec4(r[1] * _localScale.y, 0.0f),
                    glm::vec4(r[2] * _localScale.z, 0.0f), glm::vec4(_localPosition, 1.0f));
    if (const Transform* parent = Parent()) {
        if (parent->_dirty) parent->UpdateWorld();
        _localToWorld = parent->_localToWorld * local;
        _worldRotation = glm::normalize(parent->_worldRotation * _localRotation);
        // Multiplied axis by axis, so it is exact only without skew. Under a parent scaled (2, 1,
        // 1), a child of scale 1 turned 90 degrees about z reports 2 for x, though its x axis lies
        // along the parent's y and is not stretched. The matrix has the true shape.
        _lossyScale = parent->_lossyScale * _localScale;
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    }
    _dirty = false;
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (_dirty) UpdateWorld();
    return _localToWorld;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }

// Converts through the parent's full matrix, scale included: under an unrotated parent at x = 10
// with scale 2, world x = 14 becomes local x = 2. The parent's scale must not be zero on any axis,
// or there is no inverse.
void Transform::SetPosition(const glm::vec3& p) {
    Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
    if (_dirty) UpdateWorld();
    return _worldRotation;
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void Transform::SetRotation(const glm::quat& q) {
    Transform* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

// Both conversions use the parent alone, so neither depends on the other, and the subtree is
// marked once.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    Transform* parent = Parent();
    if (!parent) {
        SetLocalPositionAndRotation(p, q);
        return;
    }
    SetLocalPositionAndRotation(parent->InverseTransformPoint(p), glm::inverse(parent->Rotation()) * q);
}

glm::vec3 Transform::EulerAngles() const { return math::QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(math::EulerToQuat(d)); }

glm::vec3 Transform::LossyScale() const {
    if (_dirty) UpdateWorld();
    return _lossyScale;
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::quat r = math::AngleAxis(degrees, axis);
    if (space == Space::Self) SetLocalRotation(_localRotation * r);
    else SetRotation(r * Rotation());
}

void Transform::Rotate(const glm::vec3& e, Space space) {
    glm::quat r = math::EulerToQuat(e);
    if (space == Space::Self) SetLocalRotation(_localRotation * r);
    else SetRotation(r * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    SetRotation(math::LookRotation(target - Position(), worldUp));
}

// In Self space the offset follows the object's rotation but not its scale, so a distance of 1
// stays 1 world unit.
void Transform::Translate(const glm::vec3& d, Space space) {
    SetPosition(Position() + (space == Space::Self ? TransformDirection(d) : d));
}

// The fourth component of 1 lets the translation take part; the vector versions below pass 0 to
// leave it out.
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(p, 1.0f));
}
// Uses rotation alone, so the length is kept, unlike TransformVector, which also applies scale.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0.0f)); }
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(v, 0.0f));
}

Transform* Transform::Parent() const {
    GameObject* go = GetGameObject();
    return go && go->_parent ? go->_parent->GetTransform() : nullptr;
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return const_cast<Transform*>(t);
}

int Transform::ChildCount() const { return GetGameObject() ? static_cast<int>(GetGameObject()->_children.size()) : 0; }

Transform* Transform::GetChild(int index) const {
    GameObject* go = GetGameObject();
    if (!go || index < 0 || index >= static_cast<int>(go->_children.size())) {
        Log::Error("Transform child out of bounds: {} of {}", index, ChildCount());
        return nullptr;
    }
    return go->_children[index]->GetTransform();
}

// A transform counts as a child of itself, which MayMoveUnder needs to refuse an object as its own
// parent. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

// Follows the path one level of direct children at a time, so "Arm/Hand" means the Hand directly
// under Arm. Among equal names the first sibling is taken without turning back: if only a second
// Arm has a Hand, the result is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/Arm//Hand" finds the same as "Arm/Hand".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (auto& child : cur->GetGameObject()->_children)
            if (child->Name() == part) {
                next = child->GetTransform();
                break;
            }
        cur = next;
    }
    // Nothing was descended into for an empty path or one of slashes only; that yields null, not
    // this transform.
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
    GameObject* go = GetGameObject();
    if (!go || (!go->_parent && !go->_scene)) return 0;
    auto& list = go->OwnerList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go) return static_cast<int>(i);
    return 0;
}

// The index is the place held afterwards: moving A to 2 in A B C D gives B C A D. Out-of-range
// values are clamped. World placement is unaffected, so nothing is marked dirty.
void Transform::SetSiblingIndex(int index) {
    GameObject* go = GetGameObject();
    if (!go || (!go->_parent && !go->_scene)) return;
    auto& list = go->OwnerList();
    int from = GetSiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    // Taken out first, since erasing a slot that still owned the object would destroy it.
    auto moved = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    OnParentChanged();
}

// The huge index is clamped to the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    GameObject* go = GetGameObject();
    if (!go) return;
    // Copied first, because the move below takes entries out of the child list.
    std::vector<Transform*> children;
    for (auto& child : go->_children) children.push_back(child->GetTransform());
    SetParentOfMany(children, nullptr, true);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    Transform* self = this;
    SetParentOfMany(std::span<Transform* const>(&self, 1), parent, worldPositionStays);
}

// Whether `t` may go under `parent` (null: to its scene's roots); says why not when it may not.
static bool MayMoveUnder(Transform& t, Transform* parent) {
    GameObject* go = t.GetGameObject();
    // Naming the present parent is a silent no-op: no callbacks run and the sibling order stays.
    if (!go || parent == t.Parent()) return false;
    if (parent && parent->IsChildOf(&t)) {
        Log::Error("Cannot make '{}' a child of its own descendant '{}'", t.Name(), parent->Name());
        return false;
    }
    if (!parent && !go->GetScene()) {
        Log::Error("Cannot detach '{}' from its parent: it belongs to no scene", t.Name());
        return false;
    }
    return true;
}

// Each sibling list that loses objects is walked once for all of them, where one re-parenting
// after the other would search and close up the list once per object (the win show hands a
// thousand objects to the board in one frame). The outcome is that of SetParent on each in turn.
void Transform::SetParentOfMany(std::span<Transform* const> children, Transform* parent, bool worldPositionStays) {
    // World pose taken before the move, plus the object itself while it is between two lists.
    struct Move {
        Ref<Transform> t;
        glm::vec3 position, scale;
        glm::quat rotation;
        std::unique_ptr<GameObject> owned;
    };
    std::vector<Move> moves;
    moves.reserve(children.size());
    std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
    for (Transform* t : children) {
        if (!t || !MayMoveUnder(*t, parent)) continue;
        GameObject* go = t->GetGameObject();
        // The slot mark doubles as the test for duplicates; without it a second entry would own no
        // object.
        if (go->_reparentSlot != GameObject::kNoSlot) continue;  // named twice
        go->_reparentSlot = moves.size();
        moves.push_back({Ref<Transform>(t), t->Position(), t->LossyScale(), t->Rotation(), nullptr});
        auto* list = &go->OwnerList();
        if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
    }
    if (moves.empty()) return;
    for (auto* list : lists) {
        auto kept = list->begin();
        for (auto& entry : *list) {
            const size_t slot = entry->_reparentSlot;
            // Survivors close up in their old order: with B taken, A B C D becomes A C D. Before
            // the first gap an entry is assigned to itself, which a unique_ptr survives.
            if (slot != GameObject::kNoSlot) moves[slot].owned = std::move(entry);
            else *kept++ = std::move(entry);
        }
        // The entries cut off here were all moved from, so no object is destroyed.
        list->erase(kept, list->end());
    }
    // The new parent does not move meanwhile: its inverse placement serves every object.
    const glm::mat4 parentInverse = parent ? glm::inverse(parent->LocalToWorldMatrix()) : glm::mat4(1.0f);
    const glm::quat parentRotationInverse = parent ? glm::inverse(parent->Rotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
    // Every object is in its new place before any of them hears of it.
    for (Move& m : moves) {
        Transform& t = *m.t;
        GameObject* go = t.GetGameObject();
        // Cleared before the callbacks below, which may re-parent objects themselves.
        go->_reparentSlot = GameObject::kNoSlot;
        Scene* scene = parent ? parent->GetGameObject()->_scene : go->_scene;
        go->_parent = parent ? parent->GetGameObject() : nullptr;
        (parent ? go->_parent->_children : scene->_roots).push_back(std::move(m.owned));
        go->SetSceneRecursive(scene);
        // Otherwise the local values stay and the object takes up the same offset from its new
        // parent.
        if (worldPositionStays) {
            t._localPosition = parent ? glm::vec3(parentInverse * glm::vec4(m.position, 1.0f)) : m.position;
            t._localRotation = parent ? glm::normalize(parentRotationInverse * m.rotation) : m.rotation;
            // World scale 6 under a parent of scale 2 gives local 3. An axis the parent flattens
            // to 0 has no answer, so 0 avoids the division.
            for (int i = 0; i < 3; ++i) t._localScale[i] = parentScale[i] != 0.0f ? m.scale[i] / parentScale[i] : 0.0f;
        }
        // Needed even with unchanged local values, since the world placement now hangs on another
        // parent.
        t.MarkDirty();
    }
    for (Move& m : moves) {
        if (!m.t) continue;  // a callback of an earlier one destroyed it
        m.t->OnParentChanged();
        GameObject* go = m.t->GetGameObject();
        // A root has no parent to switch it off, so it is refreshed as if under an active one.
        go->RefreshActive(go->_parent ? go->_parent->_activeInHierarchy : true);
    }
}

// Copies local values only; the two coincide in the world only if their parents' placements match.
void Transform::CopyFrom(const Transform& other) {
    _localPosition = other._localPosition;
    _localRotation = other._localRotation;
    _localScale = other._localScale;
    MarkDirty();
}

}  // namespace engine
