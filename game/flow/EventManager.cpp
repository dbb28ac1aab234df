/*
 * Keeps the process-wide map from record type to listener list that TriggerEvent walks. An entry
 * exists only while its list has listeners: Add makes it, and the removals erase it once the list
 * is empty.
 */
#include "game/flow/EventManager.h"

#include <algorithm>

namespace Tool {

// The derived parts are already destroyed here, so the listener is only compared by address and
// not called.
IEventListenerBase::~IEventListenerBase() { EventManager::RemoveEverywhere(this); }

std::map<std::type_index, EventManager::ListenerList>& EventManager::SubscribersList() {
    // Never freed: listeners that are static objects may leave it during program exit.
    static auto* subscribers = new std::map<std::type_index, ListenerList>();
    return *subscribers;
}

void EventManager::Add(std::type_index type, IEventListenerBase* listener) {
    auto& map = SubscribersList();
    auto it = map.find(type);
    if (it == map.end()) it = map.emplace(type, std::make_shared<std::vector<IEventListenerBase*>>()).first;
    auto& list = *it->second;
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void EventManager::Remove(std::type_index type, IEventListenerBase* listener) {
    auto& map = SubscribersList();
    auto it = map.find(type);
    if (it == map.end()) return;
    auto& list = *it->second;
    auto at = std::find(list.begin(), list.end(), listener);
    if (at == list.end()) return;
    list.erase(at);
    // Drops only the map's share of the list; a TriggerEvent still walking it holds its own, finds
    // size 0 and stops.
    if (list.empty()) map.erase(it);
}

void EventManager::RemoveEverywhere(IEventListenerBase* listener) {
    auto& map = SubscribersList();
    for (auto it = map.begin(); it != map.end();) {
        auto& list = *it->second;
        std::erase(list, listener);
        // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
        it = list.empty() ? map.erase(it) : std::next(it);
    }
}

bool EventManager::SubscriptionExists(std::type_index type, const IEventListenerBase* receiver) {
    auto& map = SubscribersList();
    auto it = map.find(type);
    if (it == map.end()) return false;
    auto& list = *it->second;
    return std::find(list.begin(), list.end(), receiver) != list.end();
}

}  // namespace Tool
