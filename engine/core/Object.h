#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
/// One entry of the object registry: the live object in a slot and the slot's current generation.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
/// The registry's slots; slot 0 is the null slot and never holds an object.
inline std::vector<ObjectSlot> g_objectSlots(1);
}  // namespace detail

/// Base of everything that lives in a scene: a name, a unique instance id and a registry slot.
class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The object's name (a component answers with its game object's name).
    virtual const std::string& Name() const { return _name; }
    /// Renames the object (a component renames its game object).
    virtual void SetName(std::string name) { _name = std::move(name); }
    /// Unique for the whole run, never reused.
    int GetInstanceID() const { return _instanceId; }
    /// Registry slot and generation, the identity a Ref keeps.
    uint32_t SlotIndex() const { return _slot; }
    uint32_t SlotGeneration() const { return _generation; }
    /// Number of live objects in the registry (for tests and statistics).
    static size_t LiveCount();

protected:
    std::string _name;

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
    int _instanceId = 0;
};

/// Weak handle to an object: a slot and a generation; equal to null once the object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            _slot = object->SlotIndex();
            _generation = object->SlotGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or null when it was destroyed (or the handle is empty).
    T* Get() const {
        const detail::ObjectSlot& s = detail::g_objectSlots[_slot];
        return s.generation == _generation ? static_cast<T*>(s.object) : nullptr;
    }
    /// Dereference; a dead handle is caught in debug builds.
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferenced a handle to a destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }
    /// Forgets the object.
    void Reset() { _slot = 0, _generation = 0; }

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

}  // namespace engine
