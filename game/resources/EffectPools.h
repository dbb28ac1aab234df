#pragma once
#include "game/resources/TemplatePool.h"

/// Ready clones of the visual effects under "Effects/".
class EffectPools : public TemplatePool<EffectPools> {
public:
    static void Reflect(engine::TypeBuilder<EffectPools>& b) { b.Field("OriginCount", &EffectPools::OriginCount); }

protected:
    std::string Folder() const override { return "Effects/"; }
    /// Loads "Effects/" + name and clones it under that name, keeping the template's active state.
    engine::GameObject* SpawnWithoutList(std::string_view str) override;
};
