#pragma once

namespace engine {

/// What a class header needs to declare its reflection hook, static void Reflect(TypeBuilder<T>&);
/// the class's .cpp includes engine/core/TypeRegistry.h to define and register it.
template <class T>
class TypeBuilder;

}  // namespace engine
