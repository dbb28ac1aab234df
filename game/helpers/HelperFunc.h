#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <any>
#include <memory>

namespace engine {
class Animator;
class Camera;
class Image;
class Texture;
struct PixelRect;
}  // namespace engine

/// Scene-graph chores: finding parts below an object by path and placing objects under parents.
class HelperFunc {
public:
    HelperFunc() = delete;

    /// The object at a relative path ("A/B") below tr; null, with a warning, when there is none.
    static engine::GameObject* FindGo(const engine::Transform* tr, std::string_view goName);
    static engine::GameObject* FindGo(const engine::GameObject* go, std::string_view goName);

    /// The image of the object at a relative path below the object; null, with an error, when absent.
    static engine::Image* FindImage(const engine::Transform* tr, std::string_view imgName);
    static engine::Image* FindImage(const engine::GameObject* go, std::string_view imgName);

    /// The component T of the object at a relative path below the object; null, with an error, when absent.
    template <class T>
    static T* FindComponent(const engine::Transform* trans, std::string_view name) {
        engine::Transform* found = trans ? trans->Find(name) : nullptr;
        T* c = found ? found->GetComponent<T>() : nullptr;
        if (!c) engine::Log::Error("{} node is null", name);
        return c;
    }
    template <class T>
    static T* FindComponent(const engine::GameObject* go, std::string_view name) {
        return FindComponent<T>(go ? go->GetTransform() : nullptr, name);
    }

    /// Makes go a child of parent, then puts it at the parent's origin with no turn and unit scale.
    static void InitLocalTrans(engine::GameObject* go, engine::Transform* parent);
    static void InitLocalTrans(engine::GameObject* go, engine::GameObject* parent);

    /// True when val lies within val1 of targetVal.
    static bool IsEqual(float val, float targetVal, float val1);

    /// The interface text TText (the game's UIText) of the object at a relative path below the
    /// object; null, with an error, when absent. The text class is named by the caller, as the
    /// interface stands above these helpers.
    template <class TText>
    static TText* FindText(const engine::Transform* tr, std::string_view textName) {
        engine::Transform* found = tr ? tr->Find(textName) : nullptr;
        TText* text = found ? found->GetComponent<TText>() : nullptr;
        if (!text) engine::Log::Error("cann't find UIText, textName={} ", textName);
        return text;
    }
    template <class TText>
    static TText* FindText(const engine::GameObject* go, std::string_view textName) {
        return FindText<TText>(go ? go->GetTransform() : nullptr, textName);
    }

    /// True when the distance between val and targetVal lies within [min, max].
    static bool IsEqual(float val, float targetVal, float min, float max);
    /// Makes go a child of parent, then puts it at the world origin with no turn and unit scale.
    static void InitTrans(engine::GameObject* go, engine::Transform* parent);
    /// Destroys the object, if there is one.
    static void DeleteSelf(engine::GameObject* go);
    /// Puts the object and its whole subtree on the named layer.
    static void ChangeLayer(engine::GameObject* go, std::string_view layerName);
    /// The parts of the text at sep, each read as an integer; empty for empty text. A part that is
    /// not an integer is logged and the result is empty.
    static std::vector<int> GetIntLists(std::string_view data, char sep);
    /// The parts of the text at sep; empty for empty text.
    static std::vector<std::string> GetStrLists(std::string_view data, char sep);
    /// x, y and z from the first three parts (a part that does not read gives 0); fewer parts are
    /// logged and give zero.
    static glm::vec3 GetVector3(std::string_view data, char sep);
    /// Destroys every child's object, the last child first.
    static void DestroyChilds(engine::Transform* trans);
    /// The text before the last occurrence of value; the text itself when value does not occur.
    static std::string RemoveLastChar(std::string_view str, std::string_view value);
    /// Components T on the descendants of tr (not tr), depth-first, a child before its own children.
    template <class T>
    static std::vector<T*> GetChildComponentList(const engine::Transform* tr) {
        std::vector<T*> out;
        if (tr) CollectBelow(*tr, out);
        return out;
    }
    /// Every entry as "key=value;", in the map's order.
    static std::string GetString(const std::map<std::string, std::string>& dic);
    /// A copy of a text-to-text map as a text-to-any map.
    static std::map<std::string, std::any> ToObjects(const std::map<std::string, std::string>& dic);
    /// The camera's picture of the screen, cut to the rectangle: the camera's object is switched on
    /// for the shot and off afterwards. Null (logged) without a renderer.
    static std::shared_ptr<engine::Texture> CaptureScreen(engine::Camera* came, const engine::PixelRect& r);
    /// camera2's picture with camera's drawn over it, both into one target of the rectangle's size.
    static std::shared_ptr<engine::Texture> CaptureCamera(engine::Camera* camera, engine::Camera* camera2,
                                                          const engine::PixelRect& rect);
    /// On the first clip of the animator's controller with that name, an event calling the
    /// function with the data at time times the clip's length; then the animator is rebound.
    static void AddAnimationEvent(engine::Animator* animator, std::string_view clipName, std::string_view eventFunctionName,
                                  float time, std::string_view data);
    /// Removes every event of every clip of the animator's controller.
    static void CleanAllAnimatorEvent(engine::Animator* animator);
    /// The sorting order of the object's renderer; 0 without one.
    static int GetCurOrder(const engine::Transform* tr);
    static int GetCurOrder(const engine::GameObject* go);
    /// Sets the sorting order of the object's renderer, when both exist.
    static void SetOrder(engine::Transform* trans, int order);
    static void SetOrder(engine::GameObject* go, int order);
    /// SetOrder on the object and every descendant.
    static void SetChildsOrder(engine::Transform* trans, int order);
    static void SetChildsOrder(engine::GameObject* go, int order);

    /// Dated marks in the settings store: a day mark "y-m-d" of the local date, a day value
    /// "y-m-d-value", and a plain mark 1.
    static void AddTodayTag(std::string_view tagName);
    static bool HasAddTodayTag(std::string_view tagName);
    static void AddTodaySaveValue(std::string_view tagName, std::string_view value);
    static std::string GetTodaySaveValue(std::string_view tagName);
    static void AddTag(std::string_view tagName);
    static bool HasTag(std::string_view tagName);
    /// Today's day mark, "2024-3-7" (no leading zeros).
    static std::string TodayMark();

    /// True when pos lies in the rectangle whose top-left corner is leftPos (y upwards).
    static bool IsIn2DRect(const glm::vec2& pos, const glm::vec2& leftPos, float width, float height);
    /// True when the point is in the main camera's view and in front of it.
    static bool IsInView(const glm::vec3& worldPos);
    /// Shuffles in place as the code base does: item i swaps with one drawn from [0, count - 1),
    /// so the last item is never drawn as the partner.
    template <class T>
    static std::vector<T>& RandomSort(std::vector<T>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            size_t j = DrawBelow(list.size() > 1 ? list.size() - 1 : 1);
            if (i != j) std::swap(list[i], list[j]);
        }
        return list;
    }
    /// False for an inactive object; otherwise true when the main camera shows its position on screen.
    static bool IsInScreen(const engine::Transform* trans);

private:
    template <class T>
    static void CollectBelow(const engine::Transform& tr, std::vector<T*>& out) {
        for (int i = 0; i < tr.ChildCount(); ++i) {
            engine::Transform* c = tr.GetChild(i);
            for (T* t : c->GetGameObject()->template GetComponents<T>()) out.push_back(t);
            CollectBelow(*c, out);
        }
    }
    static size_t DrawBelow(size_t count);
};
