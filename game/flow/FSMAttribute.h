#pragma once
#include <cstdint>
#include <string>

/// What a state handler does for its state.
enum class FSMActionName : int32_t { Enter = 0, Exit = 1, Finally = 2, Update = 3 };

/// The tag of a state handler: the name of a state of the machine's enumeration and the action.
struct FSMAttribute {
    /// Name of a state of the enumeration, matched case-sensitively.
    std::string EnumValue;
    FSMActionName ActionName;

    FSMAttribute(std::string enumValue, FSMActionName actionName) : EnumValue(std::move(enumValue)), ActionName(actionName) {}
};
