#pragma once
// The shared body of the named template pools: all templates of one store folder, a standing
// stock of inactive clones of each made one template per frame, clones lent by template name and
// returned at once or after a delay, and every 10 s the stock beyond the standing count destroyed.
#include "game/flow/Singleton.h"
#include "game/resources/AssetManager.h"

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

template <class T>
class TemplatePool : public Singleton<T> {
public:
    /// Every template of the folder, in the store's order; the first of a name is kept.
    std::vector<std::shared_ptr<engine::Template>> TemplateList;
    /// Clones pre-made per template, and what each free list keeps when culled.
    int OriginCount = 0;
    /// Seconds between culls.
    inline static float _killTime = 10.0f;

    /// A clone of the template of that name, detached from any parent; null when there is none.
    engine::GameObject* Spawn(std::string_view str) {
        auto list = _cache.find(str);
        if (list == _cache.end()) return SpawnWithoutList(str);
        auto& free = list->second;
        // Entries destroyed while they waited (with their scene, say) go first.
        free.erase(std::remove_if(free.begin(), free.end(), [](const auto& r) { return !r; }), free.end());
        if (!free.empty()) {
            engine::GameObject* obj = free.front().Get();
            free.erase(free.begin());
            obj->SetActive(true);
            obj->GetTransform()->SetParent(nullptr, true);
            OnLentFromList(*obj, str);
            return obj;
        }
        auto origin = _originCache.find(str);
        if (origin == _originCache.end()) return nullptr;
        return Detached(engine::Instantiate(*origin->second), str);
    }

    /// Returns the object now (delay exactly 0) or after delay seconds of game time; an object whose
    /// name has no free list is destroyed.
    void DeSpawn(engine::GameObject* obj, float delay) {
        if (!obj) return;
        if (!_cache.count(obj->Name())) {
            engine::Destroy(obj);
            return;
        }
        if (delay == 0.0f) Return(obj);
        else this->StartRoutine(ReturnLater(obj, delay));
    }

    /// Free clones of a name, for inspection.
    int FreeCount(std::string_view name) const {
        auto it = _cache.find(name);
        if (it == _cache.end()) return 0;
        return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return bool(r); }));
    }
    /// True once every template has its standing stock.
    bool Premade() const { return _premade; }

protected:
    /// The store folder of the templates, with its trailing '/'.
    virtual std::string Folder() const = 0;
    /// A spawn of a name without a free list.
    virtual engine::GameObject* SpawnWithoutList(std::string_view str) = 0;
    /// After a clone left its free list.
    virtual void OnLentFromList(engine::GameObject&, std::string_view) {}
    /// When pre-making has finished.
    virtual void OnPremade() {}

    engine::GameObject* Detached(engine::GameObject* clone, std::string_view name) {
        clone->SetName(std::string(name));
        clone->GetTransform()->SetParent(nullptr, true);
        return clone;
    }

    void Start() override {
        TemplateList.clear();
        _cache.clear();
        _originCache.clear();
        auto all = AssetManager::LoadAllAssetsSync<engine::Template>(Folder());
        for (auto& t : all ? *all : std::vector<std::shared_ptr<engine::Template>>{}) {
            if (!t || !t->Root()) continue;
            if (_originCache.count(t->Name())) {
                engine::Log::Error("{} has two templates named {}: the first is kept", Folder(), t->Name());
                continue;
            }
            _originCache[t->Name()] = t;
            TemplateList.push_back(t);
        }
        this->StartRoutine(Premake());
        _curTime = static_cast<float>(engine::Time::TimeSinceStart());
    }

    void Update() override {
        float now = static_cast<float>(engine::Time::TimeSinceStart());
        if (!(now > _curTime + _killTime)) return;
        _curTime = now;
        for (auto& [name, free] : _cache) {
            free.erase(std::remove_if(free.begin(), free.end(), [](const auto& r) { return !r; }), free.end());
            int excess = static_cast<int>(free.size()) - OriginCount;
            for (int i = 0; i < excess; ++i) {
                engine::Destroy(free.front().Get());
                free.erase(free.begin());
            }
        }
    }

    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>, std::less<>> _cache;
    std::map<std::string, std::shared_ptr<engine::Template>, std::less<>> _originCache;
    float _curTime = 0.0f;

private:
    engine::Routine Premake() {
        for (size_t i = 0; i < TemplateList.size(); ++i) {
            const auto& t = TemplateList[i];
            for (int n = 0; n < OriginCount; ++n) {
                engine::GameObject* clone = engine::Instantiate(*t);
                clone->GetTransform()->SetParent(this->GetTransform(), true);
                clone->SetActive(false);
                clone->SetName(t->Name());
                _cache[t->Name()].emplace_back(clone);
            }
            co_await engine::NextFrame{};
        }
        _premade = true;
        OnPremade();
    }

    void Return(engine::GameObject* obj) {
        auto& free = _cache[obj->Name()];
        if (std::any_of(free.begin(), free.end(), [obj](const auto& r) { return r.Get() == obj; })) return;
        free.emplace_back(obj);
        obj->GetTransform()->SetParent(this->GetTransform(), true);
        obj->SetActive(false);
    }

    engine::Routine ReturnLater(engine::Ref<engine::GameObject> obj, float delay) {
        co_await engine::WaitForSeconds{delay};
        if (engine::GameObject* o = obj.Get()) Return(o);
    }

    bool _premade = false;
};
