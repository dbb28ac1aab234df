#pragma once
#include "game/resources/TemplatePool.h"

#include <functional>

/// Ready clones of the explosions under "Explosions/"; only pooled names are lent.
class ExplosionPools : public TemplatePool<ExplosionPools> {
public:
    /// Called once when every template has its standing stock.
    const std::function<void()>& InitiCallBack() const { return _initiCallBack; }
    void SetInitiCallBack(std::function<void()> cb) { _initiCallBack = std::move(cb); }

    static void Reflect(engine::TypeBuilder<ExplosionPools>& b) { b.Field("OriginCount", &ExplosionPools::OriginCount); }

protected:
    std::string Folder() const override { return "Explosions/"; }
    engine::GameObject* SpawnWithoutList(std::string_view str) override;
    void OnPremade() override;

private:
    std::function<void()> _initiCallBack;
};
