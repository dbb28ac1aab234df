/*
 * Prepares the interface through its manager, then hands over to an endless routine that spawns
 * one batch of feedback effects per round. Start does the one-time work in order: sprites,
 * manager, logo, background, finger. Play looks the manager up again through its handle, since it
 * may have gone during a wait. Without a Manager, Start stops after loading the sprites and no
 * round begins.
 */
#include "game/ui/EffectsDemo.h"

#include "engine/core/TypeRegistry.h"

#include "game/data/GameDataAdapter.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/UIHelper.h"
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

GLUESORT_REGISTER_COMPONENT(EffectsDemo, engine::Behaviour);

void EffectsDemo::Reflect(engine::TypeBuilder<EffectsDemo>& b) {
    b.Field("Manager", &EffectsDemo::Manager).Field("Period", &EffectsDemo::Period);
}

void EffectsDemo::Start() {
    AtlasManager::LoadAllSprite();
    UIManager* ui = Manager.Get();
    if (!ui) return;
    ui->OnInit();
    ui->InitLogo();
    ui->StartRoutine(ui->LoadBgEffect("BgBubbles"));
    // The finger follows the pointer only while the interface is hidden; here it always may.
    GameDataAdapter::SetIsHide(true);
    if (engine::RectTransform* finger = ui->Finger.Get()) finger->GetGameObject()->SetActive(true);
    StartRoutine(Play());
}

engine::Routine EffectsDemo::Play() {
    co_await engine::WaitForSeconds{0.3};
    for (int round = 0;; ++round) {
        UIHelper::SpawnFloatText({-1.2f, 1.5f, 0.0f}, 1.2f, engine::Color(1.0f, 0.76f, 0.29f), "+10");
        UIHelper::SpawnFloatTipText({1.2f, 0.5f, 0.0f}, 1.0f, "GREAT");
        UIHelper::SpawnBreakUpCoin({-1.5f, -2.5f}, {2.0f, 4.0f, 0.0f}, 6, nullptr, 20);
        UIHelper::SpawnBreakUpRedPacket({1.5f, -2.5f}, {90.0f, 1250.0f}, 5, nullptr, 20);
        UIHelper::SpawnImageTip();
        if (round == 0) {
            co_await engine::WaitForSeconds{0.9};
            if (UIManager* ui = Manager.Get()) ui->SetLogoState();
            // The first round splits its wait around the logo change: with the default Period, 0.9
            // s and then 2.5 - 0.9 = 1.6 s. Period must not be below 0.9, or this remainder turns
            // negative.
            co_await engine::WaitForSeconds{Period - 0.9};
        } else {
            co_await engine::WaitForSeconds{Period};
        }
    }
}
