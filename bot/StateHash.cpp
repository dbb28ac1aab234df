#include "bot/StateHash.h"

#include "game/data/GameDataAdapter.h"
#include "game/level/GameMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessHost.h"

#include <glm/gtc/quaternion.hpp>

#include <cstring>
#include <string>

namespace bot {

namespace {
// FNV-1a over the bytes of each value; floats by their bits, so that any change shows.
struct Digest {
    uint64_t value = 14695981039346656037ull;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // XOR before multiply is what makes this the 1a variant. The product wraps modulo 2^64,
        // which is well defined for unsigned types.
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // Eight bytes in the machine's own byte order, so hashes are comparable only between machines
    // of the same endianness.
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Float(float f) {
        if (f == 0.0f) f = 0.0f;  // -0 and +0 are the same position
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Int(bits);
    }
    // The comma operator fixes the order from left to right, which the digest depends on.
    void Vec(const glm::vec3& v) { Float(v.x), Float(v.y), Float(v.z); }
    void Quat(const glm::quat& q) { Float(q.x), Float(q.y), Float(q.z), Float(q.w); }
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" differ.
    void Text(const std::string& s) { Int(static_cast<int64_t>(s.size())), Bytes(s.data(), s.size()); }
};
}  // namespace

uint64_t StateHash() {
    Digest d;
    for (engine::Scene* scene : engine::ScenesForSearch()) {
        d.Text(scene->Name());
        for (const auto& root : scene->Roots())
            for (const engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>(true)) {
                const engine::Transform* t = body->GetTransform();
                // The search includes inactive bodies, and this flag makes switching one off show
                // in the hash.
                d.Int(body->GetGameObject()->ActiveInHierarchy() ? 1 : 0);
                d.Vec(t->Position());
                d.Quat(t->Rotation());
                d.Vec(body->Velocity());
                d.Vec(body->AngularVelocity());
            }
    }
    // The player data is loaded by the controller; before it exists there is no level to read.
    if (GameMgr* game = engine::FindObjectOfType<GameMgr>()) {
        d.Int(static_cast<int64_t>(game->CurGameState()));
        d.Int(GameDataAdapter::GetLevel());
        d.Int(GameDataAdapter::RealLevel());
    }
    if (const engine::SettingsStore* store = engine::CurrentSettings())
        for (const std::string* key : {&GameDataAdapter::KeyLevel, &GameDataAdapter::KeyCoin, &GameDataAdapter::KeySound,
                                       &GameDataAdapter::KeyShock, &GameDataAdapter::KeyLanguage}) {
            d.Text(*key);
            // A missing key enters as -1, which keeps it apart from a stored 0.
            d.Int(store->HasKey(*key) ? store->GetInt(*key) : -1);
        }
    return d.value;
}

}  // namespace bot
