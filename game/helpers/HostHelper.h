#pragma once
#include "engine/core/TypeRegistry.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Transform;
}  // namespace engine

/// Lookups that go through the engine: what the pointer is over, and classes by name.
class HostHelper {
public:
    HostHelper() = delete;

    /// The object of the topmost interface element of the canvas under the pointer, or null.
    static engine::GameObject* GetOverUI(const engine::Canvas* canvas);
    /// A registered class by name: the game's own first, then the engine's; null when none matches.
    static const engine::TypeInfo* GetType(std::string_view typeName);

    static constexpr std::string_view pathSeparator = "/";
    /// Despite its name, the factor from degrees to radians.
    static constexpr double PI = 0.017453292222222222;

    /// "/" + the name of every ancestor from the root down to the object ("/Canvas/Panel/Button").
    static std::string GetTransformPath(const engine::Transform* trans);
    /// The transform of the object at a scene path, or null.
    static engine::Transform* GetTransFromPath(std::string_view path);
    /// A direct child of that name, else the first match of a depth-first search, or null.
    static engine::Transform* GetChildByName(const engine::Transform* parentTr, std::string_view childName);
    /// The first direct child of that name, or null.
    static engine::Transform* GetChildTr(const engine::Transform* parentTr, std::string_view childName);
    /// A clone of the mould at the top level, named name.
    static engine::GameObject* InstantiateToRoot(const engine::GameObject* mould, std::string_view name);
    /// A clone of the mould under the parent, reset in place (as an interface element when isUI).
    static engine::GameObject* InstantiateToParent(const engine::GameObject* mould, engine::Transform* parentTr,
                                                   std::string_view name, bool isUI);
    static engine::GameObject* InstantiateEmptyToParent(engine::Transform* parentTr, std::string_view name);
    static engine::GameObject* InstantiateEmptyToRoot(std::string_view name);
    /// The address of a file shipped with the game.
    static std::string GetStreamingFilePath(std::string_view relativePath);
    /// The address of a file in the user's data folder.
    static std::string GetPersistentFilePath(std::string_view relativePath);
    /// Puts the object and its subtree on the named layer.
    static void ChangeLayer(engine::GameObject* go, std::string_view layerName);
    /// The children "Item0", "Item1", ... for as many as the parent has children, those found.
    static std::vector<engine::Transform*> GetStageUITRListInfo(const engine::Transform* parentTr);
    /// Local position and local Euler angles to zero.
    static void InsReset(engine::Transform* gIns);
    /// Calls back on the object and then, depth-first, on every descendant; a throwing callback is
    /// logged as an exception and the walk goes on.
    static void CallAllObject(engine::GameObject* parentGo, const std::function<void(engine::GameObject*)>& callback);
    /// The same for the descendants only.
    static void CallAllObjectChild(engine::GameObject* parentGo, const std::function<void(engine::GameObject*)>& callback);
    /// Deactivates every descendant.
    static void CallAllObjChildHide(engine::GameObject* parentGo);
    static void HideChild(engine::GameObject* obj);
    /// True unless the point lies on the right of the transform's level forward direction.
    static bool IsPosOnVectorLeft(const engine::Transform* relativeTr, const glm::vec3& pos);
    static float ConvertAngleToRadius(float angle);
    static float CosOfAngle(float angle);
    static float SinOfAngle(float angle);
    /// Makes the child a child of the parent, reset in place.
    static void SetGoToParent(engine::GameObject* childGo, engine::Transform* parentTr);
    /// Activates showGo and deactivates every other object of the list.
    static void SetOtherUnable(const std::vector<engine::GameObject*>* goList, engine::GameObject* showGo);
    /// Pixel positions to and from fractions of the screen.
    static glm::vec2 GetGenScreenPos(const glm::vec2& originPos);
    static glm::vec2 GetScreenPosFromGen(const glm::vec2& genPos);
    static float GetGenScreenDis(const glm::vec2& pos1, const glm::vec2& pos2);
    /// Local z to depth.
    static void SetUIDepth(engine::GameObject* go, float depth);
    /// The high-resolution clock's raw tick count.
    static int64_t GetTimestamp();
    /// Time since 1970-01-01 UTC, rounded: seconds when bflag, else milliseconds.
    static int64_t GetTimeStamp(bool bflag);
    /// Whole days (rounded up) since a time stamp in seconds.
    static int GetDays(int64_t time);
    static float ReviseValues(float value, float wid);
    static int ReviseValuesX(float value);
    static int ReviseValuesY(float value);
    static float ReviseValuesFloatX(float value);
    static float ReviseValuesFloatY(float value);
    /// The name with "_cn" for the Chinese interface languages.
    static std::string GetSpriteName(std::string_view name);
    /// The point 5 units from the scene camera toward where the interface camera shows uiPos.
    static glm::vec3 UIPosToScenePos(const engine::Camera* sceneCamera, const engine::Camera* uiCamera, const glm::vec3& uiPos);
    /// A positive number as a reduced fraction [numerator, denominator] (0.75 gives 3 and 4);
    /// empty, with an error, for other numbers.
    static std::vector<std::string> dicimalToFraction(double inNum);
    /// The unreduced fraction of the number's text (0.25 gives 025 and 100); empty, with an error,
    /// for a negative exponent.
    static std::vector<std::string> dicimalToFraction1(double inNum);
};
