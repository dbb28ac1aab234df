#pragma once
// A process-wide publish and subscribe channel keyed by the type of the event record.
#include <cstddef>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Tool {

class EventManager;

/// Base of every listener, so that listeners of any record type share one list.
/// A listener leaves every list it is on when it is destroyed, so the bus never calls a dead one.
class IEventListenerBase {
public:
    virtual ~IEventListenerBase();

protected:
    IEventListenerBase() = default;
    IEventListenerBase(const IEventListenerBase&) = default;
    IEventListenerBase& operator=(const IEventListenerBase&) = default;
};

/// A listener of records of type T.
template <class T>
class IEventListener : public virtual IEventListenerBase {
public:
    /// Called synchronously for every published record of type T.
    virtual void OnEvent(T eventType) = 0;
};

/// The bus: listeners are held by identity, in registration order, and not owned.
class EventManager {
public:
    /// Registers the listener for records of type T (at most once; it keeps its first place).
    template <class T>
    static void AddListener(IEventListener<T>* listener) {
        Add(typeid(T), static_cast<IEventListenerBase*>(listener));
    }
    /// Unregisters the listener from records of type T.
    template <class T>
    static void RemoveListener(IEventListener<T>* listener) {
        Remove(typeid(T), static_cast<IEventListenerBase*>(listener));
    }
    /// Delivers the record to the listeners of T, in order; listeners added meanwhile are called too.
    template <class T>
    static void TriggerEvent(T newEvent) {
        auto& map = SubscribersList();
        auto it = map.find(typeid(T));
        if (it == map.end()) return;
        // Held for the walk: the entry may leave the map while its listeners run.
        std::shared_ptr<std::vector<IEventListenerBase*>> list = it->second;
        for (size_t i = 0; i < list->size(); ++i)
            if (auto* l = dynamic_cast<IEventListener<T>*>((*list)[i])) l->OnEvent(newEvent);
    }
    /// True when the receiver is in the list of the record type.
    static bool SubscriptionExists(std::type_index type, const IEventListenerBase* receiver);

private:
    friend class IEventListenerBase;
    using ListenerList = std::shared_ptr<std::vector<IEventListenerBase*>>;
    static std::map<std::type_index, ListenerList>& SubscribersList();
    static void Add(std::type_index type, IEventListenerBase* listener);
    static void Remove(std::type_index type, IEventListenerBase* listener);
    static void RemoveEverywhere(IEventListenerBase* listener);
};

/// The listener-side shorthands: a listener registers itself with EventStartListening<T>(this).
class EventRegister {
public:
    /// EventManager::AddListener<T>(listener).
    template <class T>
    static void EventStartListening(IEventListener<T>* listener) {
        EventManager::AddListener<T>(listener);
    }
    /// EventManager::RemoveListener<T>(listener).
    template <class T>
    static void EventStopListening(IEventListener<T>* listener) {
        EventManager::RemoveListener<T>(listener);
    }
};

}  // namespace Tool
