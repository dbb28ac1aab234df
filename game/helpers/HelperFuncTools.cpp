#include "game/helpers/HelperFunc.h"

#include "engine/anim/Animator.h"
#include "engine/core/Clone.h"
#include "engine/core/ParseNumber.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <glm/geometric.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <random>

namespace {

// Gives one part more than there are separators: "a,,b" gives "a", "" and "b". Empty text gives
// one empty part, which is why GetIntLists and GetStrLists test for empty text first.
std::vector<std::string> Parts(std::string_view data, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = data.find(sep, start);
        out.emplace_back(data.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

void SetLayerDown(engine::Transform& t, int layer) {
    t.GetGameObject()->SetLayer(layer);
    for (int i = 0; i < t.ChildCount(); ++i) SetLayerDown(*t.GetChild(i), layer);
}

}  // namespace

bool HelperFunc::IsEqual(float val, float targetVal, float min, float max) {
    float d = std::fabs(val - targetVal);
    return min <= d && d <= max;
}

void HelperFunc::InitTrans(engine::GameObject* go, engine::Transform* parent) {
    if (!go) return;
    engine::Transform* t = go->GetTransform();
    t->SetParent(parent, true);
    // Position and rotation are world values here, so they are set after the parent; the scale
    // stays relative to it.
    t->SetPosition(glm::vec3(0.0f));
    t->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
}

void HelperFunc::DeleteSelf(engine::GameObject* go) {
    if (go) engine::Destroy(go);
}

void HelperFunc::ChangeLayer(engine::GameObject* go, std::string_view layerName) {
    if (!go) {
        engine::Log::Error("ChangeLayer ChangeLayer go is null!");
        return;
    }
    int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) {
        engine::Log::Error("ChangeLayer no layer named {}", layerName);
        return;
    }
    SetLayerDown(*go->GetTransform(), layer);
}

std::vector<int> HelperFunc::GetIntLists(std::string_view data, char sep) {
    std::vector<int> out;
    if (data.empty()) return out;
    for (const std::string& p : Parts(data, sep)) {
        int v = 0;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
        // from_chars stops at the first character it cannot use, so "12x" would read as 12; the
        // end test refuses it. A leading space or '+' and a number too large for int fail too.
        if (ec != std::errc() || end != p.data() + p.size() || p.empty()) {
            engine::Log::Error("HelperFunc GetIntLists part \"{}\" of \"{}\" is not an integer", p, data);
            return {};
        }
        out.push_back(v);
    }
    return out;
}

std::vector<std::string> HelperFunc::GetStrLists(std::string_view data, char sep) {
    if (data.empty()) return {};
    return Parts(data, sep);
}

glm::vec3 HelperFunc::GetVector3(std::string_view data, char sep) {
    std::vector<std::string> p = Parts(data, sep);
    if (p.size() < 3) {
        engine::Log::Error("HelperFunc GetVector3 needs three parts in \"{}\"", data);
        return glm::vec3(0.0f);
    }
    glm::vec3 v(0.0f);
    for (int i = 0; i < 3; ++i) {
        const std::string& s = p[static_cast<size_t>(i)];
        float f = 0.0f;
        auto [end, ec] = engine::ParseNumber(s.data(), s.data() + s.size(), f);
        v[i] = ec == std::errc() && end == s.data() + s.size() ? f : 0.0f;
    }
    return v;
}

void HelperFunc::DestroyChilds(engine::Transform* trans) {
    if (!trans) return;
    // Counting down keeps the remaining indexes valid even if a destroyed child leaves the list at
    // once.
    for (int i = trans->ChildCount() - 1; i >= 0; --i) engine::Destroy(trans->GetChild(i)->GetGameObject());
}

std::string HelperFunc::RemoveLastChar(std::string_view str, std::string_view value) {
    // "a.b.c" with "." gives "a.b". An empty value is found at the end, so the text comes back
    // whole.
    size_t at = str.rfind(value);
    return std::string(at == std::string_view::npos ? str : str.substr(0, at));
}

std::string HelperFunc::GetString(const std::map<std::string, std::string>& dic) {
    std::string out;
    for (const auto& [k, v] : dic) out += k + "=" + v + ";";
    return out;
}

void HelperFunc::AddAnimationEvent(engine::Animator* animator, std::string_view clipName, std::string_view eventFunctionName,
                                   float time, std::string_view data) {
    if (!animator) return;
    // The controller is shared by every animator that plays it, as its clips are.
    if (auto& controller = animator->Controller())
        for (engine::AnimClip& clip : controller->clips)
            if (clip.name == clipName) {
                // time is a share of the clip: 0.5 on a clip of length 2 puts the event at 1. A
                // repeated call adds a second event.
                clip.events.push_back({time * clip.length, std::string(eventFunctionName), std::string(data)});
                break;
            }
    animator->Rebind();
}

void HelperFunc::CleanAllAnimatorEvent(engine::Animator* animator) {
    if (!animator || !animator->Controller()) return;
    // The clips belong to the shared controller, so the events go for every animator that plays
    // it.
    for (engine::AnimClip& clip : animator->Controller()->clips) clip.events.clear();
}

int HelperFunc::GetCurOrder(const engine::Transform* tr) {
    const engine::Renderer* r = tr ? tr->GetComponent<engine::Renderer>() : nullptr;
    return r ? r->SortingOrder() : 0;
}
int HelperFunc::GetCurOrder(const engine::GameObject* go) { return GetCurOrder(go ? go->GetTransform() : nullptr); }

void HelperFunc::SetOrder(engine::Transform* trans, int order) {
    if (engine::Renderer* r = trans ? trans->GetComponent<engine::Renderer>() : nullptr) r->SetSortingOrder(order);
}
void HelperFunc::SetOrder(engine::GameObject* go, int order) { SetOrder(go ? go->GetTransform() : nullptr, order); }

void HelperFunc::SetChildsOrder(engine::Transform* trans, int order) {
    if (!trans) return;
    SetOrder(trans, order);
    for (int i = 0; i < trans->ChildCount(); ++i) SetChildsOrder(trans->GetChild(i), order);
}
void HelperFunc::SetChildsOrder(engine::GameObject* go, int order) { SetChildsOrder(go ? go->GetTransform() : nullptr, order); }

bool HelperFunc::IsIn2DRect(const glm::vec2& pos, const glm::vec2& leftPos, float width, float height) {
    // leftPos.y is the upper edge: (10, 20) with width 5 and height 4 covers x 10 to 15 and y 16
    // to 20, edges included.
    return leftPos.x <= pos.x && pos.x <= leftPos.x + width && leftPos.y - height <= pos.y && pos.y <= leftPos.y;
}

bool HelperFunc::IsInView(const glm::vec3& worldPos) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return false;
    glm::vec3 vp = cam->WorldToViewportPoint(worldPos);
    glm::vec3 offset = worldPos - cam->GetTransform()->Position();
    // A point at the camera itself has no direction, and normalizing a zero vector would divide by
    // zero.
    if (glm::length(offset) == 0.0f) return false;
    // A point behind the camera can also project into 0 to 1, so the viewport test alone is not
    // enough.
    bool ahead = glm::dot(cam->GetTransform()->Forward(), glm::normalize(offset)) > 0.0f;
    return ahead && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1;
}

bool HelperFunc::IsInScreen(const engine::Transform* trans) {
    if (!trans || !trans->GetGameObject()->ActiveInHierarchy()) return false;
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return false;
    glm::vec3 p = cam->WorldToScreenPoint(trans->Position());
    return p.x >= 0 && p.x <= float(engine::Screen::Width()) && p.y >= 0 && p.y <= float(engine::Screen::Height());
}

size_t HelperFunc::DrawBelow(size_t count) {
    // Seeded from the clock: the shuffle is not meant to repeat between runs.
    static thread_local std::minstd_rand gen(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<size_t>(0, count - 1)(gen);
}
