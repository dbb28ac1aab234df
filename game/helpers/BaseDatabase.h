#pragma once
#include "engine/assets/AssetStore.h"
#include "engine/assets/DataRecord.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// A table of records kept as a data record in the asset store (.record.json), in order, with a
/// lookup by id. Only derived tables are made; they register with GLUESORT_REGISTER_RECORD and
/// list `_objects` in their Reflect through BaseDatabase<T>::ReflectObjects.
template <class T>
class BaseDatabase {
public:
    virtual ~BaseDatabase() = default;

    std::vector<T>& Objects() { return _objects; }
    const std::vector<T>& Objects() const { return _objects; }
    int Count() const { return static_cast<int>(_objects.size()); }

    void Add(const T& t) {
        _objects.push_back(t);
        OnAddObject(_objects.back());
    }
    void Insert(int index, const T& t) {
        if (!InRange(index, true)) return;
        _objects.insert(_objects.begin() + index, t);
        OnAddObject(_objects[static_cast<size_t>(index)]);
    }
    /// Removes the first equal record; derived tables hear of it also when nothing was removed.
    void Remove(const T& t) {
        // t may be the stored record itself, which the erase below destroys; the listeners get a copy.
        T removed = t;  // NOLINT(performance-unnecessary-copy-initialization)
        auto it = std::find(_objects.begin(), _objects.end(), t);
        if (it != _objects.end()) _objects.erase(it);
        OnRemoveObject(removed);
    }
    void RemoveAt(int index) {
        if (!InRange(index, false)) return;
        T removed = _objects[static_cast<size_t>(index)];
        _objects.erase(_objects.begin() + index);
        OnRemoveObject(removed);
    }
    void Replace(int index, const T& t) {
        if (!InRange(index, false)) return;
        T old = _objects[static_cast<size_t>(index)];
        _objects[static_cast<size_t>(index)] = t;
        OnRemoveObject(old);
        OnAddObject(_objects[static_cast<size_t>(index)]);
    }
    /// The record at the index, or null.
    T* Get(int index) { return index >= 0 && index < Count() ? &_objects[static_cast<size_t>(index)] : nullptr; }
    /// The record with the id, or null. The lookup is rebuilt when its size differs from the table's
    /// or when it points at a record that no longer carries the id.
    T* GetById(int id) {
        if (_cacheDictionary.size() != _objects.size()) Rebuild();
        auto it = _cacheDictionary.find(id);
        if (it != _cacheDictionary.end() && (it->second >= _objects.size() || _objects[it->second].Id() != id)) {
            Rebuild();
            it = _cacheDictionary.find(id);
        }
        return it == _cacheDictionary.end() ? nullptr : &_objects[it->second];
    }
    /// 1 for an empty table; otherwise one more than the largest id, and at least 1.
    int GetNextId() const {
        int next = 1;
        for (const T& t : _objects) next = std::max(next, t.Id() + 1);
        return next;
    }

    /// Loads the table at dbPath + dbName from the current store, every "Resources/" and ".asset" taken out.
    template <class U>
    static std::shared_ptr<U> GetDatabase(std::string_view dbPath, std::string_view dbName) {
        engine::Log::Info("Loading Database at path ({}) with name {}", dbPath, dbName);
        std::string path = Without(std::string(dbPath), "Resources/") + Without(std::string(dbName), ".asset");
        std::shared_ptr<U> table;
        if (engine::AssetStore* store = engine::AssetStore::Current())
            if (auto record = store->Load<engine::DataRecord>(path))
                if (U* value = record->template GetMutable<U>()) table = std::shared_ptr<U>(record, value);
        if (!table) {
            engine::Log::Error("No Database found");
            return nullptr;
        }
        engine::Log::Info("All GOOD!");
        return table;
    }

    /// Lists `_objects` as a field of the derived table D.
    template <class D>
    static void ReflectObjects(engine::TypeBuilder<D>& b) {
        b.Field("_objects", &BaseDatabase::_objects);
    }

protected:
    BaseDatabase() = default;
    BaseDatabase(const BaseDatabase&) = default;
    BaseDatabase& operator=(const BaseDatabase&) = default;

    virtual void OnAddObject(T&) {}
    virtual void OnRemoveObject(const T&) {}

    std::vector<T> _objects;
    std::map<int, size_t> _cacheDictionary;  // id -> position in _objects

private:
    bool InRange(int index, bool endAllowed) const {
        if (index >= 0 && (index < Count() || (endAllowed && index == Count()))) return true;
        engine::Log::Error("BaseDatabase index {} is outside the table of {} records", index, Count());
        return false;
    }
    void Rebuild() {
        _cacheDictionary.clear();
        // The first record of an id wins; a second one with the same id is not reachable by id.
        for (size_t i = 0; i < _objects.size(); ++i) _cacheDictionary.emplace(_objects[i].Id(), i);
    }
    // One pass from the left, so pieces that come together after a removal stay.
    static std::string Without(const std::string& text, std::string_view piece) {
        std::string out;
        size_t from = 0;
        for (size_t at; (at = text.find(piece, from)) != std::string::npos; from = at + piece.size())
            out.append(text, from, at - from);
        return out.append(text, from);
    }
};

/// The plain table base that game tables derive from.
template <class T>
class TableDatabase : public BaseDatabase<T> {
protected:
    TableDatabase() = default;
};
