#include "game/helpers/HostHelper.h"

#include "game/data/ConfigClass.h"
#include "game/helpers/HelperFunc.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Clone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <exception>
#include <numeric>

namespace {

// GLM's quaternion constructor takes w first, so this is w = 1 with a zero vector part.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

void ResetLocal(engine::Transform* t) {
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalRotation(kIdentity);
    t->SetLocalScale(glm::vec3(1.0f));
}

// Tests each child before its own subtree and finishes that subtree before the next sibling, so a
// deep match under the first child wins over the second child itself. The parent is not tested.
engine::Transform* SearchDepthFirst(const engine::Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        engine::Transform* c = parent.GetChild(i);
        if (c->GetGameObject()->Name() == name) return c;
        if (engine::Transform* deeper = SearchDepthFirst(*c, name)) return deeper;
    }
    return nullptr;
}

// Keeps a walk going when one callback fails: anything derived from std::exception is logged and
// dropped here. Other thrown types still reach the caller.
void CallOne(engine::GameObject* go, const std::function<void(engine::GameObject*)>& callback) {
    if (!callback || !go) {
        engine::Log::Error("callback is null or go is null!");
        return;
    }
    try {
        callback(go);
    } catch (const std::exception& e) {
        engine::Log::Exception("{}", e.what());
    }
}

// Children are taken as handles before the walk goes down: a callback may destroy or move them.
void CallBelow(engine::GameObject* go, const std::function<void(engine::GameObject*)>& callback) {
    std::vector<engine::Ref<engine::GameObject>> children;
    engine::Transform* t = go->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) children.emplace_back(t->GetChild(i)->GetGameObject());
    for (const auto& c : children) {
        engine::GameObject* child = c.Get();
        if (!child) continue;
        CallOne(child, callback);
        // The handle is asked again because the callback may just have destroyed this child. The
        // child's own children are listed only on entering the next level, so those the callback
        // added to it are visited too.
        if (engine::GameObject* still = c.Get()) CallBelow(still, callback);
    }
}

// Without a current store the relative folder "assets" stands in, so the URL builders below still
// return a path.
std::string DataPath() {
    engine::AssetStore* store = engine::AssetStore::Current();
    return store ? store->Root() : std::string("assets");
}

// fmt's plain form is the shortest decimal that reads back as the same double, so 0.1 stays "0.1".
// It switches to an exponent from 1e16 upwards and below 0.0001, which both fraction methods have
// to handle.
std::string ShortestText(double v) { return fmt::format("{}", v); }

}  // namespace

std::string HostHelper::GetTransformPath(const engine::Transform* trans) {
    if (!trans) {
        engine::Log::Error("HostHelper GetTransformPath trans is null!");
        return {};
    }
    std::string path;
    for (const engine::Transform* t = trans; t; t = t->Parent())
        path = std::string(pathSeparator) + t->GetGameObject()->Name() + path;
    return path;
}

engine::Transform* HostHelper::GetTransFromPath(std::string_view path) {
    if (path.empty()) {
        engine::Log::Error("HostHelper GetTransFromPath path is null or empty!");
        return nullptr;
    }
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go) {
        engine::Log::Error("HostHelper GetTransFromPath finds nothing at {}", path);
        return nullptr;
    }
    return go->GetTransform();
}

engine::Transform* HostHelper::GetChildByName(const engine::Transform* parentTr, std::string_view childName) {
    if (!parentTr) {
        engine::Log::Error("HostHelper GetChildByName parentTr is null!");
        return nullptr;
    }
    if (childName.empty()) {
        engine::Log::Error("HostHelper GetChildByName childName is null or empty!");
        return nullptr;
    }
    // Direct children are tried first because the depth-first search could return a deeper
    // namesake under an earlier sibling. With A holding X, and X also standing beside A, this
    // returns the X beside A.
    if (engine::Transform* direct = GetChildTr(parentTr, childName)) return direct;
    return SearchDepthFirst(*parentTr, childName);
}

// Compares whole names on one level only and returns the first in sibling order when names repeat.
// A null parent gives null without a log entry.
engine::Transform* HostHelper::GetChildTr(const engine::Transform* parentTr, std::string_view childName) {
    if (!parentTr) return nullptr;
    for (int i = 0; i < parentTr->ChildCount(); ++i)
        if (parentTr->GetChild(i)->GetGameObject()->Name() == childName) return parentTr->GetChild(i);
    return nullptr;
}

// Both arguments are checked before anything is cloned, so a refused call leaves the scene as it
// was.
engine::GameObject* HostHelper::InstantiateToRoot(const engine::GameObject* mould, std::string_view name) {
    if (!mould) {
        engine::Log::Error("HostHelper InstantiateToRoot mould is null!");
        return nullptr;
    }
    if (name.empty()) {
        engine::Log::Error("HostHelper InstantiateToRoot name is null or empty!");
        return nullptr;
    }
    engine::GameObject* clone = engine::Instantiate(*mould);
    clone->SetName(std::string(name));
    return clone;
}

engine::GameObject* HostHelper::InstantiateToParent(const engine::GameObject* mould, engine::Transform* parentTr,
                                                    std::string_view name, bool isUI) {
    engine::GameObject* clone = InstantiateToRoot(mould, name);
    if (!clone) return nullptr;
    if (!parentTr) {
        engine::Log::Error("HostHelper InstantiateToParent parentTr is null!");
        return nullptr;
    }
    engine::Transform* t = clone->GetTransform();
    // Reparenting comes before the resets below, since local values are relative to the parent and
    // would otherwise be changed or reinterpreted by the move.
    t->SetParent(parentTr, true);
    if (isUI) {
        auto* rect = dynamic_cast<engine::RectTransform*>(t);
        // A clone whose transform is not a RectTransform is logged but still returned under its
        // new parent, with the local values that the reparenting left.
        if (!rect) {
            engine::Log::Error("HostHelper InstantiateToParent can not get component RectTransform!");
        } else {
            rect->SetAnchoredPosition(glm::vec2(0.0f));
            rect->SetLocalRotation(kIdentity);
            rect->SetLocalScale(glm::vec3(1.0f));
            rect->SetSizeDelta(glm::vec2(0.0f));
        }
    } else {
        ResetLocal(t);
    }
    return clone;
}

// A null parent is accepted without an error, which InstantiateEmptyToRoot relies on.
engine::GameObject* HostHelper::InstantiateEmptyToParent(engine::Transform* parentTr, std::string_view name) {
    engine::GameObject* go = engine::GameObject::Create(std::string(name), parentTr);
    ResetLocal(go->GetTransform());
    return go;
}

engine::GameObject* HostHelper::InstantiateEmptyToRoot(std::string_view name) {
    return InstantiateEmptyToParent(nullptr, name);
}

std::string HostHelper::GetStreamingFilePath(std::string_view relativePath) {
    switch (engine::SystemInfo::Platform()) {
        case engine::PlatformKind::IOS: return "file://" + DataPath() + "/Raw/" + std::string(relativePath);
        case engine::PlatformKind::Android: return "jar:file://" + DataPath() + "!/assets/" + std::string(relativePath);
        case engine::PlatformKind::Desktop: break;
    }
    return "file://" + DataPath() + "/StreamingAssets/" + std::string(relativePath);
}

std::string HostHelper::GetPersistentFilePath(std::string_view relativePath) {
    engine::SettingsStore* s = engine::CurrentSettings();
    std::string folder =
        s && !s->FilePath().empty() ? s->FilePath().parent_path().string() : engine::SystemInfo::DataFolder().string();
    return "file:///" + folder + "/" + std::string(relativePath);
}

void HostHelper::ChangeLayer(engine::GameObject* go, std::string_view layerName) { HelperFunc::ChangeLayer(go, layerName); }

// Looks children up by number, so the result follows the numbers and not the sibling order, and
// gaps are skipped. The child count bounds the numbers tried: with three children named Item0,
// Item2 and Other, it tries 0 to 2 and returns Item0 and Item2.
std::vector<engine::Transform*> HostHelper::GetStageUITRListInfo(const engine::Transform* parentTr) {
    std::vector<engine::Transform*> out;
    if (!parentTr) return out;
    for (int i = 0; i < parentTr->ChildCount(); ++i)
        if (engine::Transform* t = parentTr->Find("Item" + std::to_string(i))) out.push_back(t);
    return out;
}

// Leaves the scale alone, unlike ResetLocal.
void HostHelper::InsReset(engine::Transform* gIns) {
    if (!gIns) return;
    gIns->SetLocalPosition(glm::vec3(0.0f));
    gIns->SetLocalEulerAngles(glm::vec3(0.0f));
}

void HostHelper::CallAllObject(engine::GameObject* parentGo, const std::function<void(engine::GameObject*)>& callback) {
    // Taken before the callback runs, because the callback may destroy the parent and the raw
    // pointer could not tell.
    engine::Ref<engine::GameObject> root(parentGo);
    CallOne(parentGo, callback);
    // CallOne has already reported an empty callback; going down regardless would report it again
    // for each descendant.
    if (engine::GameObject* still = root.Get(); still && callback) CallBelow(still, callback);
}

// The parent itself is not passed to the callback, only what lies below it at any depth.
void HostHelper::CallAllObjectChild(engine::GameObject* parentGo, const std::function<void(engine::GameObject*)>& callback) {
    if (!parentGo || !callback) {
        engine::Log::Error("callback is null or go is null!");
        return;
    }
    CallBelow(parentGo, callback);
}

// Deactivates every descendant individually, not just the direct children, and leaves the parent's
// own state unchanged.
void HostHelper::CallAllObjChildHide(engine::GameObject* parentGo) { CallAllObjectChild(parentGo, &HostHelper::HideChild); }

void HostHelper::HideChild(engine::GameObject* obj) {
    if (obj) obj->SetActive(false);
}

// Judges the side in the level plane only: the forward vector is flattened and the axis it is
// compared with is horizontal, so height differences do not count. A point exactly on the line
// counts as left, as does a null transform. When the transform looks straight up or down, nothing
// is left to normalise and +x stands in as the forward direction.
bool HostHelper::IsPosOnVectorLeft(const engine::Transform* relativeTr, const glm::vec3& pos) {
    if (!relativeTr) return true;
    glm::vec3 f = relativeTr->Forward();
    f.y = 0.0f;
    // Ortho-normalising (f, down, 0) leaves the third vector as f x down: the level right-hand side.
    f = glm::length(f) > 1e-5f ? glm::normalize(f) : glm::vec3(1, 0, 0);
    // For forward (0, 0, 1) the cross product is (1, 0, 0). A point one unit towards +x then has a
    // dot product of 1 and is not left, while one towards -x has -1 and is.
    glm::vec3 b = glm::normalize(glm::cross(f, glm::vec3(0, -1, 0)));
    return !(glm::dot(pos - relativeTr->Position(), b) > 0.0f);
}

float HostHelper::ConvertAngleToRadius(float angle) { return static_cast<float>(angle * PI); }
float HostHelper::CosOfAngle(float angle) { return std::cos(ConvertAngleToRadius(angle)); }
float HostHelper::SinOfAngle(float angle) { return std::sin(ConvertAngleToRadius(angle)); }

void HostHelper::SetGoToParent(engine::GameObject* childGo, engine::Transform* parentTr) {
    if (!childGo || !parentTr) {
        engine::Log::Error("HostHelper SetGoToParent childGo or parentTr is null!");
        return;
    }
    engine::Transform* t = childGo->GetTransform();
    t->SetParent(parentTr, true);
    // Local values are relative to the parent, so they are zeroed only after the move.
    t->SetLocalRotation(kIdentity);
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
}

// Activates showGo even if the list does not hold it. Null entries are skipped, and showGo stays
// active however often it is listed.
void HostHelper::SetOtherUnable(const std::vector<engine::GameObject*>* goList, engine::GameObject* showGo) {
    if (!goList || !showGo) {
        engine::Log::Error("HostHelper SetOtherUnable childGo or parentTr is null!");
        return;
    }
    showGo->SetActive(true);
    for (engine::GameObject* go : *goList)
        if (go && go != showGo) go->SetActive(false);
}

// Turns pixels into fractions of the screen, each axis by its own size: (500, 500) on a 1000 by
// 2000 screen gives (0.5, 0.25). GetScreenPosFromGen is the inverse at the same screen size.
glm::vec2 HostHelper::GetGenScreenPos(const glm::vec2& originPos) {
    return originPos / glm::vec2(float(engine::Screen::Width()), float(engine::Screen::Height()));
}
glm::vec2 HostHelper::GetScreenPosFromGen(const glm::vec2& genPos) {
    return genPos * glm::vec2(float(engine::Screen::Width()), float(engine::Screen::Height()));
}
// Because the axes are scaled separately, equal pixel distances can differ here. On a 1000 by 2000
// screen, 100 pixels across count 0.1 and 100 pixels upwards count 0.05.
float HostHelper::GetGenScreenDis(const glm::vec2& pos1, const glm::vec2& pos2) {
    return glm::distance(GetGenScreenPos(pos1), GetGenScreenPos(pos2));
}

// Only the local z changes, so the depth is relative to the parent.
void HostHelper::SetUIDepth(engine::GameObject* go, float depth) {
    if (!go) return;
    glm::vec3 p = go->GetTransform()->LocalPosition();
    go->GetTransform()->SetLocalPosition({p.x, p.y, depth});
}

// Raw ticks of the steady clock, in that clock's own unit and from an unspecified start. They are
// fit for measuring intervals in one run, not for comparing with GetTimeStamp.
int64_t HostHelper::GetTimestamp() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// Seconds since 1970 when bflag is true, milliseconds otherwise. The value is rounded to the
// nearest unit, not cut: 1.6 s gives 2 or 1600.
int64_t HostHelper::GetTimeStamp(bool bflag) {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    double seconds = std::chrono::duration<double>(since).count();
    return static_cast<int64_t>(std::llround(bflag ? seconds : seconds * 1000.0));
}

int HostHelper::GetDays(int64_t time) {
    // Subtracts as 64-bit integers before going to float, since present-day seconds in a float are
    // only exact to 128. The argument must be in seconds, to match GetTimeStamp(true).
    float days = static_cast<float>(GetTimeStamp(true) - time) / 86400.0f;
    // A started day counts in full: 1 second gives 1, 86400 give 1 and 86401 give 2. A time less
    // than a day ahead gives 0.
    return static_cast<int>(std::ceil(days));
}

// The 100 and the two divisions by 10 cancel apart from rounding, leaving value * (aspect /
// 0.5622189) * (12 / wid). With that aspect and wid = 12 the value comes back nearly unchanged. It
// grows with a wider screen and shrinks with a larger wid, which must not be zero.
float HostHelper::ReviseValues(float value, float wid) {
    float aspect = float(engine::Screen::Width()) / float(engine::Screen::Height());
    return value * 100.0f / 0.5622189f * aspect / 10.0f / 10.0f / wid * 12.0f;
}
// The cast cuts towards zero. At a width of 1500, 375 becomes 0.5 * 1500 = 750.
int HostHelper::ReviseValuesX(float value) { return static_cast<int>(value / 750.0f * float(engine::Screen::Width())); }
int HostHelper::ReviseValuesY(float value) { return static_cast<int>(value / 1334.0f * float(engine::Screen::Height())); }
// Divides by 1334 where ReviseValuesX divides by 750, and the Y pair is swapped likewise, so the
// float versions are not just unrounded forms of the integer ones. At a width of 2000, 667 gives
// 1000.
float HostHelper::ReviseValuesFloatX(float value) { return value / 1334.0f * float(engine::Screen::Width()); }
float HostHelper::ReviseValuesFloatY(float value) { return value / 750.0f * float(engine::Screen::Height()); }

// Languages 0 and 1 share the sprites with the "_cn" suffix; the others use the plain name.
std::string HostHelper::GetSpriteName(std::string_view name) {
    int lang = static_cast<int>(ConfigClass::CurLanguageType);
    return lang == 0 || lang == 1 ? std::string(name) + "_cn" : std::string(name);
}

glm::vec3 HostHelper::UIPosToScenePos(const engine::Camera* sceneCamera, const engine::Camera* uiCamera,
                                      const glm::vec3& uiPos) {
    if (!sceneCamera || !uiCamera) return glm::vec3(0.0f);
    glm::vec3 world = sceneCamera->ViewportToWorldPoint(uiCamera->WorldToViewportPoint(uiPos));
    glm::vec3 from = sceneCamera->GetTransform()->Position();
    glm::vec3 dir = world - from;
    if (glm::length(dir) == 0.0f) return from;
    return from + glm::normalize(dir) * 5.0f;
}

// Returns the reduced fraction: 0.75 has two decimals, so a = 100, c = 75 and the divisor 25 gives
// "3" and "4". Writing the first test as a negated comparison also catches NaN.
std::vector<std::string> HostHelper::dicimalToFraction(double inNum) {
    if (!(inNum > 0.0) || !std::isfinite(inNum)) {
        engine::Log::Error("HostHelper dicimalToFraction needs a positive number, got {}", inNum);
        return {};
    }
    std::string text = ShortestText(inNum);
    // Numbers written with an exponent: large ones are whole, small ones have too many decimals.
    if (text.find('e') != std::string::npos) {
        // Taking element 0 is valid because dicimalToFraction1 returns an empty list only for a
        // negative exponent, which is excluded here.
        if (text.find("e-") == std::string::npos) return {dicimalToFraction1(inNum)[0], "1"};
        engine::Log::Error("HostHelper dicimalToFraction has too many decimals in {}", text);
        return {};
    }
    size_t dot = text.find('.');
    if (dot == std::string::npos) return {text, "1"};
    size_t k = text.size() - dot - 1;
    // 10 to the 18th still fits in a signed 64-bit integer and 10 to the 19th does not.
    if (k > 18) {
        engine::Log::Error("HostHelper dicimalToFraction has too many decimals in {}", text);
        return {};
    }
    int64_t a = 1;
    for (size_t i = 0; i < k; ++i) a *= 10;
    // Rounds because the product can fall just short: 0.29 * 100 is 28.999999999999996, and
    // cutting it would give 28.
    auto c = static_cast<int64_t>(std::llround(inNum * static_cast<double>(a)));
    // Euclid's remainder form: the same divisor as repeated subtraction, without its long runs.
    int64_t g = std::gcd(c, a);
    return {std::to_string(c / g), std::to_string(a / g)};
}

// Works on the digits of the text without arithmetic, so large values cannot overflow, and does
// not reduce the result: 2.5 gives "25" and "10".
std::vector<std::string> HostHelper::dicimalToFraction1(double inNum) {
    std::string text = ShortestText(inNum);
    size_t e = text.find_first_of("eE");
    size_t dot = text.find('.');
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exp = text.substr(e + 1);
        if (!exp.empty() && exp[0] == '-') {
            engine::Log::Error("HostHelper dicimalToFraction1 does not take a negative exponent: {}", text);
            return {};
        }
        int n = std::stoi(exp[0] == '+' ? exp.substr(1) : exp);
        size_t mdot = mantissa.find('.');
        std::string i = mantissa.substr(0, mdot);
        std::string f = mdot == std::string::npos ? "" : mantissa.substr(mdot + 1);
        std::string digits = i + f;
        // Moves the decimal point right by n places: 1.5e+20 has one digit after the point, so
        // "15" gets 19 zeros.
        if (static_cast<int>(f.size()) < n) digits += std::string(static_cast<size_t>(n) - f.size(), '0');
        return {digits, "1"};
    }
    if (dot == std::string::npos) return {text, "1"};
    std::string f = text.substr(dot + 1);
    return {text.substr(0, dot) + f, "1" + std::string(f.size(), '0')};
}
