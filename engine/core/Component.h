#pragma once
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class GameObject;
class Transform;
class Behaviour;

/// A part of a game object. Engine components hook the lifecycle through the virtuals below.
class Component : public Object {
public:
    ~Component() override;

    /// The object this component is on (never null while the component lives).
    GameObject* GetGameObject() const { return _gameObject; }
    /// The object's transform.
    Transform* GetTransform() const;
    const std::string& Name() const override;
    void SetName(std::string name) override;
    /// The object's tag and a comparison with it.
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const;

    /// Components of the object, its children or parents, by type (forwarded to the object).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// True once Awake has run.
    bool IsAwake() const { return _awake; }

protected:
    Component() = default;
    /// Called once, when the component first finds itself on an active object.
    virtual void Awake() {}
    /// Called when the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Called when the component stops being active and enabled.
    virtual void OnDisable() {}
    /// Called before the component is deleted, if Awake ran.
    virtual void OnDestroy() {}
    /// Whether the component counts as enabled (Behaviour has a switch; plain components are always on).
    virtual bool EnabledSelf() const { return true; }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    bool _awake = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable is owed
    bool _destroyed = false;      // OnDestroy ran or is running
};

}  // namespace engine
