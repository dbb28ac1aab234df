#pragma once
#include "engine/core/Asset.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetStore;
struct AssetFile;

/// The hash by which states and parameters are matched: 32-bit FNV-1a of the name's bytes.
int32_t AnimatorNameHash(std::string_view name);

/// What a curve of a clip keys on the object at its path.
enum class AnimProperty { LocalPosition, LocalRotation, LocalScale, Color, Active };

/// Keys of one property: times in seconds, ascending, and a value of up to four numbers each.
struct AnimCurve {
    std::string path;  ///< below the animated object ("" for the object itself)
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<float> times;
    std::vector<glm::vec4> values;
    /// The value at a time: linear between keys (a step for Active), held before the first and after the last.
    glm::vec4 Sample(float t) const;
};

/// A call the clip makes when its time passes `time` (seconds): the animator hands function and
/// data to the receivers on its object.
struct AnimEvent {
    float time = 0.0f;
    std::string function;
    std::string data;
};

/// A clip: its length, the curves it keys and the events it fires.
struct AnimClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimCurve> curves;
    std::vector<AnimEvent> events;
};

enum class AnimParameterType { Float, Int, Bool, Trigger };

struct AnimParameter {
    std::string name;
    AnimParameterType type = AnimParameterType::Float;
    float defaultValue = 0.0f;
};

/// A test on a parameter; trigger and bool parameters use If / IfNot.
struct AnimCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    int parameter = -1;  ///< index into the controller's parameters
    Mode mode = Mode::If;
    float threshold = 0.0f;
};

/// A change of state, taken when every condition holds and, with an exit time, once the state's
/// normalised time has reached it. Changes are immediate (no cross-fade).
struct AnimTransition {
    int to = -1;  ///< index of a state of the same layer
    bool hasExitTime = false;
    float exitTime = 1.0f;
    std::vector<AnimCondition> conditions;
};

struct AnimState {
    std::string name;
    std::string fullPath;  ///< "<layer>.<state>"
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;
    int clip = -1;  ///< index into the clips, -1 for a state that keys nothing
    float speed = 1.0f;
    std::vector<AnimTransition> transitions;
};

struct AnimLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimState> states;
};

/// An animation state machine with its clips, read from a .anim.json file of the store:
/// {"parameters": [{"name", "type": "float"|"int"|"bool"|"trigger", "default"}],
///  "clips": {"<name>": {"length", "loop", "curves": [{"path", "property", "keys": [[t, v...], ...]}],
///                       "events": [{"time", "function", "data"}]}},
///  "layers": [{"name", "default": "<state>", "states": [{"name", "clip", "speed",
///     "transitions": [{"to", "exitTime", "conditions": [{"parameter", "mode", "threshold"}]}]}]}]}
/// Properties are "localPosition", "localRotation" (Euler degrees), "localScale", "color" and "active".
class AnimatorController : public Asset {
public:
    std::vector<AnimParameter> parameters;
    std::vector<AnimClip> clips;
    std::vector<AnimLayer> layers;

    /// Index of a parameter by name, or -1.
    int FindParameter(std::string_view name) const;
    /// Index of a state of a layer by its name or full path, or -1.
    int FindState(int layer, std::string_view name) const;

    /// Reads the JSON text; every problem is logged with the file's name and the place, and
    /// null is returned when there was any.
    static std::shared_ptr<AnimatorController> Parse(std::string_view text, std::string_view fileName);
    /// Store loader for .anim.json files.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);
};

}  // namespace engine
