#include "game/data/GameDataAdapter.h"
#include "game/resources/Pools.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/UIHelper.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIText.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using Assets::Tool::Pool;
using Assets::Tool::Pools;
using engine::GameObject;

// Seconds per simulated frame. Timing checks cannot be finer than this, which is why the tests
// stop about one frame before or after an effect's end.
constexpr double kFrame = 0.02;

// Walks the tree depth first, adding a parent before its children. The whole hierarchy must be
// active for a match, so clones resting in a pool are left out.
void Collect(engine::Transform* t, std::string_view name, std::vector<GameObject*>& out) {
    if (t->GetGameObject()->Name() == name && t->GetGameObject()->ActiveInHierarchy()) out.push_back(t->GetGameObject());
    for (int i = 0; i < t->ChildCount(); ++i) Collect(t->GetChild(i), name, out);
}

// The active objects of that name in the active scene.
std::vector<GameObject*> ActiveNamed(std::string_view name) {
    std::vector<GameObject*> out;
    for (GameObject* root : engine::Engine::Current().Scenes().GetActiveScene()->GetRootGameObjects())
        Collect(root->GetTransform(), name, out);
    return out;
}

// The interface of the first scene, built in code over the store's real templates and pictures.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("GLUESORT_ASSETS");
        store = std::make_unique<engine::AssetStore>(root ? root : "assets");
        engine.AddSystem<engine::AssetSystem>(engine, *store);
        ASSERT_TRUE(AtlasManager::LoadAllSprite());

        GameObject* camera = GameObject::Create("UICamera");
        camera->GetTransform()->SetPosition({0, 0, -100});
        auto* cam = camera->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(5);
        GameObject* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        main->GetTransform()->SetPosition({0, 0, -10});
        main->AddComponent<engine::Camera>();

        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        auto* c = canvas->AddComponent<engine::Canvas>();
        c->SetRenderMode(engine::CanvasRenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(cam);
        for (const char* name : {"UILayer1", "UILayer2", "UILayer3", "UILayer4"}) {
            auto* rt = GameObject::Create(name, canvas->GetTransform())->AddComponent<engine::RectTransform>();
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({1, 1});
            rt->SetSizeDelta({0, 0});
        }
        ui = canvas->AddComponent<UIManager>();
        ui->OnInit();

        GameObject* pools = GameObject::Create("Pools");
        pools->AddComponent<Pools>();
        for (const char* name : {"FloatText", "Effect_Coin", "Effect_RedPacket", "Prefect"}) {
            Pool bin;
            bin.Template = store->Load<engine::Template>(std::string("Prefab/Pools/") + name);
            ASSERT_NE(bin.Template, nullptr) << name;
            Pools::ManageRecycleBin(bin);
        }
    }
    void TearDown() override {
        AtlasManager::Clear();
        GameDataAdapter::SetIsHide(false);
        engine::AssetStore::SetCurrent(nullptr);
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.Frame(kFrame);
    }
    // The clones a bin has out: those of its name that are active.
    int Lent(const char* name) { return Pools::RecycleBinForObjectName(name)->SpawnedCount(); }

    engine::Engine engine;
    std::unique_ptr<engine::AssetStore> store;
    GameObject* canvas = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(EffectsTest, BurstsScaleByCountAndCallTheEndOnceTheLastArrives) {
    struct Case {
        int count;
        float scale;
    };
    for (const Case& c : {Case{5, 0.7f}, Case{4, 1.0f}, Case{6, 1.0f}}) {
        int ends = 0;
        UIHelper::SpawnBreakUpCoin(
            {0, -2}, {2, 4, 9}, c.count, [&] { ++ends; }, 33);
        EXPECT_EQ(Lent("Effect_Coin"), c.count);
        std::vector<GameObject*> coins = ActiveNamed("Effect_Coin");
        ASSERT_EQ(static_cast<int>(coins.size()), c.count);
        for (GameObject* g : coins) {
            EXPECT_FLOAT_EQ(g->GetTransform()->LocalScale().x, c.scale);
            EXPECT_EQ(g->GetComponent<engine::SpriteRenderer>()->SortingOrder(), 33);
        }
        Run(0.68);  // scattered and resting: nothing has left yet
        EXPECT_EQ(Lent("Effect_Coin"), c.count);
        EXPECT_EQ(ends, 0);
        Run(0.66);  // 0.2 + 0.5 + at most 0.6 s
        EXPECT_EQ(Lent("Effect_Coin"), 0);
        EXPECT_EQ(ends, 1);
    }
    int ends = 0;
    UIHelper::SpawnBreakUpRedPacket(
        {0, 0}, {10, 10}, 0, [&] { ++ends; }, 1);
    Run(2);
    EXPECT_EQ(Lent("Effect_RedPacket"), 0);
    EXPECT_EQ(ends, 0);
    UIHelper::SpawnBreakUpRedPacket(
        {0, 0}, {10, 10}, 3, [&] { ++ends; }, 1);
    EXPECT_EQ(Lent("Effect_RedPacket"), 3);
    Run(1.4);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Lent("Effect_RedPacket"), 0);
}

TEST_F(EffectsTest, FloatingTextsRiseFadeAndGoBack) {
    UIHelper::SpawnFloatText({0, 0, 0}, 1.5f, engine::Color(1, 0, 0), "+10");
    ASSERT_EQ(Lent("FloatText"), 1);
    GameObject* text = nullptr;
    // The bin has lent one clone, as asserted above, so the loop simply picks that one out.
    for (GameObject* g : ActiveNamed("FloatText")) text = g;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTransform()->Parent(), ui->UILayerRects()[1].Get());
    auto* label = text->GetComponentInChildren<UIText>();
    EXPECT_EQ(label->GetText(), "+10");
    EXPECT_EQ(label->GetColor(), engine::Color(1, 0, 0));
    float startY = text->GetTransform()->Position().y;
    auto* group = text->GetComponent<engine::CanvasGroup>();
    Run(0.5);
    // The library's default ease (out-quad) is three quarters of the way at half the time.
    EXPECT_NEAR(group->Alpha(), 0.25f, 0.05f);
    // The text climbs 1.5 units in one second. At half time the ease has covered 1 - 0.5 * 0.5 =
    // 0.75 of the way, which is 1.125 units, and the alpha has fallen from 1 to 0.25.
    EXPECT_NEAR(text->GetTransform()->Position().y, startY + 1.5f * 0.75f, 0.05f);
    // At 1.02 s the effect is over. The clone is switched off and back in its bin rather than
    // destroyed, so the pointer is still valid for the next check.
    Run(0.52);
    EXPECT_EQ(Lent("FloatText"), 0);
    EXPECT_FALSE(text->ActiveSelf());

    // The tip waits half a second before it fades and takes 1.5 s to rise.
    UIHelper::SpawnFloatTipText({0, 0, 0}, 1.0f, "GREAT");
    GameObject* tip = nullptr;
    for (GameObject* g : ActiveNamed("FloatText")) tip = g;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetTransform()->Parent(), ui->UILayerRects()[2].Get());
    // The tip is put last among the children of its layer, after whatever was there before.
    EXPECT_EQ(tip->GetTransform()->GetSiblingIndex(), tip->GetTransform()->Parent()->ChildCount() - 1);
    // A tip may hold more than one label, and all of them must carry the same words.
    for (UIText* t : tip->GetComponentsInChildren<UIText>()) EXPECT_EQ(t->GetText(), "GREAT");
    // The three runs add up to 0.4, 1.4 and 1.52 s. At 0.4 s the tip is still fully opaque, at 1.4
    // s it is still lent out, and just after 1.5 s it has gone back.
    Run(0.4);
    EXPECT_FLOAT_EQ(tip->GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
    Run(1.0);
    EXPECT_EQ(Lent("FloatText"), 1);
    Run(0.12);
    EXPECT_EQ(Lent("FloatText"), 0);
}

TEST_F(EffectsTest, TheImageTipShowsThePerfectPictureAndRises) {
    UIHelper::SpawnImageTip();
    GameObject* tip = nullptr;
    for (GameObject* g : ActiveNamed("Prefect")) tip = g;
    ASSERT_NE(tip, nullptr);
    auto* image = tip->GetComponentInChildren<engine::Image>();
    EXPECT_EQ(image->GetSprite(), AtlasManager::GetAtlasSprite("perfect_en"));
    // One frame before the end of the one-second rise the ease is practically complete, so the
    // height is already close to 150. Two frames later the clone is back in its bin.
    Run(0.98);
    EXPECT_NEAR(tip->GetTransform()->LocalPosition().y, 150.0f, 5.0f);
    Run(0.04);
    EXPECT_EQ(Lent("Prefect"), 0);
}

TEST_F(EffectsTest, TheLogoShowsThenLeavesInASecond) {
    GameObject* logo = GameObject::Create("Logo", ui->UILayers()[3].Get()->GetTransform());
    logo->AddComponent<engine::RectTransform>();
    auto* group = logo->AddComponent<engine::CanvasGroup>();
    // The logo starts transparent and switched off, so the checks after InitLogo prove that both
    // were changed by it.
    group->SetAlpha(0);
    logo->SetActive(false);
    GameObject* picture = GameObject::Create("Picture", logo->GetTransform());
    picture->AddComponent<engine::RectTransform>();
    auto* raw = picture->AddComponent<engine::RawImage>();
    ui->LogoGroup = group;
    ui->LogoImg = raw;

    ui->InitLogo();
    Run(kFrame);
    EXPECT_TRUE(logo->ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(raw->GetTexture(), AtlasManager::GetTexture("logo_en"));
    ASSERT_NE(raw->GetTexture(), nullptr);

    ui->OnDataLoadEnd();  // no panel loaded: only the exit
    Run(0.5);
    // The picture grows from 1 to 3 during the exit. At half the time it has covered three
    // quarters of those 2 units and stands at 2.5, while the alpha has dropped to 0.25.
    EXPECT_NEAR(picture->GetTransform()->LocalScale().x, 1.0f + 2.0f * 0.75f, 0.1f);  // the default out-quad ease
    EXPECT_NEAR(group->Alpha(), 0.25f, 0.05f);
    Run(0.54);
    EXPECT_FALSE(logo->ActiveSelf());
    // After the exit the scale is back at 1, so the enlarged size does not stay on the hidden
    // logo.
    EXPECT_EQ(picture->GetTransform()->LocalScale(), glm::vec3(1));
}

TEST_F(EffectsTest, OnlyOneBackgroundEffectRemains) {
    GameObject* parent = GameObject::Create("EffectRoot");
    ui->EffectTr = parent->GetTransform();
    ui->StartRoutine(ui->LoadBgEffect("Spread"));
    // Loading runs as a routine over several frames; 0.1 s gives it five of them.
    Run(0.1);
    ASSERT_NE(ui->EffectGo.Get(), nullptr);
    EXPECT_EQ(ui->EffectGo->Name(), "Spread");
    // Two loads in one frame: the first is replaced before it lands.
    ui->StartRoutine(ui->LoadBgEffect("Shine"));
    ui->StartRoutine(ui->LoadBgEffect("BgBubbles"));
    Run(0.1);
    ASSERT_EQ(parent->GetTransform()->ChildCount(), 1);
    GameObject* effect = ui->EffectGo.Get();
    EXPECT_EQ(effect->Name(), "BgBubbles");
    EXPECT_EQ(effect->GetTransform()->LocalPosition(), glm::vec3(0));
    // Passing true includes renderers on inactive children, so the sorting order has to be set on
    // those as well.
    for (auto* r : effect->GetComponentsInChildren<engine::ParticleSystemRenderer>(true)) EXPECT_EQ(r->SortingOrder(), 500);
    // Asking for an unknown effect still removes the current one, which leaves the root empty and
    // EffectGo null.
    ui->StartRoutine(ui->LoadBgEffect("NoSuchEffect"));
    Run(0.1);
    EXPECT_EQ(ui->EffectGo.Get(), nullptr);
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 0);
}

TEST_F(EffectsTest, TheFingerFollowsThePointerOnlyWhileTheInterfaceIsHidden) {
    GameObject* finger = GameObject::Create("Finger", ui->UILayers()[3].Get()->GetTransform());
    auto* rect = finger->AddComponent<engine::RectTransform>();
    finger->SetActive(false);
    ui->Finger = rect;
    // Events are queued here and taken up when a frame runs, so every push below is followed by
    // one.
    auto push = [](engine::PointerAction a, glm::vec2 p) { engine::Input::Get().Push({a, p, -1}); };

    push(engine::PointerAction::Down, {100, 100});
    Run(kFrame);
    push(engine::PointerAction::Move, {200, 300});
    Run(kFrame);
    EXPECT_FALSE(finger->ActiveSelf());
    // The release ends the first press while the interface is still visible, so the next press
    // starts from a clean state.
    push(engine::PointerAction::Up, {200, 300});
    Run(kFrame);

    GameDataAdapter::SetIsHide(true);
    push(engine::PointerAction::Down, {375, 667});
    Run(kFrame);
    EXPECT_TRUE(finger->ActiveSelf());
    glm::vec2 centre = rect->AnchoredPosition();
    push(engine::PointerAction::Move, {475, 667});
    Run(kFrame);
    // The pointer moved 100 pixels to the right. The check asks for a shift of more than 10,
    // because screen pixels and canvas units need not be the same size.
    EXPECT_GT(rect->AnchoredPosition().x, centre.x + 10);
    push(engine::PointerAction::Up, {475, 667});
    Run(kFrame);
    EXPECT_FALSE(finger->ActiveSelf());
}

}  // namespace
