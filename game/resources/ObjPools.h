#pragma once
#include "game/resources/TemplatePool.h"

/// Ready clones of the objects under Path.
class ObjPools : public TemplatePool<ObjPools> {
public:
    inline static std::string Path = "Prefab/Objs/";

    static void Reflect(engine::TypeBuilder<ObjPools>& b) { b.Field("OriginCount", &ObjPools::OriginCount); }

protected:
    std::string Folder() const override { return Path; }
    /// Loads Path + name and clones it, active, under the engine's clone name.
    engine::GameObject* SpawnWithoutList(std::string_view str) override;
    /// A clone from the free list takes the name it was asked by.
    void OnLentFromList(engine::GameObject& obj, std::string_view str) override { obj.SetName(std::string(str)); }
};
