#include "game/helpers/HelperFunc.h"
#include "game/helpers/HostHelper.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <numeric>
#include <stdexcept>

namespace {

using engine::GameObject;
using engine::LogLevel;
using Texts = std::vector<std::string>;

// The tree is Canvas with the children Panel and Label, where Panel holds Button and Button holds
// a second Label. The two objects of one name let the tests tell a direct child from a deeper one.
class SceneToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = GameObject::Create("Canvas");
        panel = GameObject::Create("Panel", canvas->GetTransform());
        button = GameObject::Create("Button", panel->GetTransform());
        deep = GameObject::Create("Label", button->GetTransform());
        // Created after Panel, so a plain depth-first search from Canvas would reach the Label
        // under Button first. Only a search that looks at direct children before going down
        // returns this one.
        GameObject::Create("Label", canvas->GetTransform())->SetActive(true);  // a direct namesake
    }
    engine::Engine engine;
    GameObject *canvas = nullptr, *panel = nullptr, *button = nullptr, *deep = nullptr;
};

TEST_F(SceneToolsTest, PathsAndChildrenByName) {
    EXPECT_EQ(HostHelper::GetTransformPath(button->GetTransform()), "/Canvas/Panel/Button");
    EXPECT_EQ(HostHelper::GetTransformPath(GameObject::Create("Root")->GetTransform()), "/Root");
    EXPECT_EQ(HostHelper::GetTransFromPath("Canvas/Panel/Button"), button->GetTransform());

    // A direct child wins over a deeper namesake; otherwise the first one depth-first.
    engine::Transform* direct = HostHelper::GetChildByName(canvas->GetTransform(), "Label");
    EXPECT_EQ(direct->Parent(), canvas->GetTransform());
    EXPECT_EQ(HostHelper::GetChildByName(panel->GetTransform(), "Label"), deep->GetTransform());
    EXPECT_EQ(HostHelper::GetChildTr(panel->GetTransform(), "Label"), nullptr);
    EXPECT_EQ(HostHelper::GetChildByName(panel->GetTransform(), "Nothing"), nullptr);

    engine::LogCapture log;
    EXPECT_EQ(HostHelper::GetTransformPath(nullptr), "");
    EXPECT_EQ(HostHelper::GetTransFromPath(""), nullptr);
    EXPECT_EQ(HostHelper::GetChildByName(nullptr, "x"), nullptr);
    EXPECT_EQ(HostHelper::GetChildByName(panel->GetTransform(), ""), nullptr);
    EXPECT_EQ(HostHelper::InstantiateToRoot(nullptr, "x"), nullptr);
    EXPECT_EQ(HostHelper::InstantiateToRoot(panel, ""), nullptr);
    for (const char* m :
         {"HostHelper GetTransformPath trans is null!", "HostHelper GetTransFromPath path is null or empty!",
          "HostHelper GetChildByName parentTr is null!", "HostHelper GetChildByName childName is null or empty!",
          "HostHelper InstantiateToRoot mould is null!", "HostHelper InstantiateToRoot name is null or empty!"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, m)) << m;
}

TEST_F(SceneToolsTest, ClonesLandResetUnderTheirParent) {
    // The source is moved away from the origin, so the zero position found on the clone can only
    // come from the reset.
    panel->GetTransform()->SetLocalPosition({5, 6, 7});
    GameObject* holder = GameObject::Create("Holder");
    // The holder is scaled by 2 to show that the clone's local scale is set to 1 and not adjusted
    // to keep its size in the world. Under this parent the clone appears twice as large.
    holder->GetTransform()->SetLocalScale(glm::vec3(2));
    GameObject* clone = HostHelper::InstantiateToParent(panel, holder->GetTransform(), "Copy", false);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Copy");
    EXPECT_EQ(clone->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_EQ(clone->GetTransform()->LocalPosition(), glm::vec3(0));
    EXPECT_EQ(clone->GetTransform()->LocalScale(), glm::vec3(1));
    // The clone brings its whole subtree along, so paths below Panel also work below the copy.
    EXPECT_NE(clone->GetTransform()->Find("Button/Label"), nullptr);

    GameObject* element = GameObject::Create("Element");
    auto* rect = element->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({10, 20});
    rect->SetSizeDelta({100, 50});
    // With the last argument true, the anchored position and the size are both set to zero. A
    // caller that wants the 100 x 50 of the source has to set the size again.
    GameObject* uiClone = HostHelper::InstantiateToParent(element, holder->GetTransform(), "UICopy", true);
    auto* uiRect = dynamic_cast<engine::RectTransform*>(uiClone->GetTransform());
    ASSERT_NE(uiRect, nullptr);
    EXPECT_EQ(uiRect->AnchoredPosition(), glm::vec2(0));
    EXPECT_EQ(uiRect->SizeDelta(), glm::vec2(0));

    engine::LogCapture log;
    // The result is null even though the clone has already been made, so the caller gets no
    // pointer to it and has to find it by name.
    EXPECT_EQ(HostHelper::InstantiateToParent(panel, nullptr, "Loose", false), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HostHelper InstantiateToParent parentTr is null!"));
    EXPECT_NE(GameObject::Find("Loose"), nullptr);  // the clone stays at the top level
    // Asking for the UI reset on an object without a RectTransform logs an error, but the clone is
    // still returned.
    EXPECT_NE(HostHelper::InstantiateToParent(panel, holder->GetTransform(), "NotUI", true), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HostHelper InstantiateToParent can not get component RectTransform!"));

    GameObject* empty = HostHelper::InstantiateEmptyToParent(holder->GetTransform(), "Empty");
    EXPECT_EQ(empty->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_EQ(empty->GetTransform()->LocalScale(), glm::vec3(1));
}

// The walk is depth-first with a parent before its children. An exception thrown by the callback
// is logged for that object alone, so the walk still goes on to the Label under Button and then to
// the Label under Canvas.
TEST_F(SceneToolsTest, WalksVisitEveryObjectAndSurviveThrowingCallbacks) {
    Texts seen;
    engine::LogCapture log;
    HostHelper::CallAllObject(canvas, [&](GameObject* go) {
        seen.push_back(go->Name());
        if (go->Name() == "Button") throw std::runtime_error("button broke");
    });
    EXPECT_EQ(seen, (Texts{"Canvas", "Panel", "Button", "Label", "Label"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "button broke"));

    seen.clear();
    // This variant leaves out the object it is given and starts with its children.
    HostHelper::CallAllObjectChild(panel, [&](GameObject* go) { seen.push_back(go->Name()); });
    EXPECT_EQ(seen, (Texts{"Button", "Label"}));

    HostHelper::CallAllObject(nullptr, [](GameObject*) {});
    HostHelper::CallAllObject(canvas, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);  // the exception above and the two refusals
    EXPECT_TRUE(log.Contains(LogLevel::Error, "callback is null or go is null!"));

    // The object passed in stays active, and the ones below it are switched off one by one. The
    // deep Label's own flag is cleared too, so activating Panel again would not bring it back.
    HostHelper::CallAllObjChildHide(canvas);
    EXPECT_TRUE(canvas->ActiveSelf());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(deep->ActiveSelf());
}

TEST_F(SceneToolsTest, OrdersAndComponentsBelow) {
    auto* a = panel->AddComponent<engine::SpriteRenderer>();
    auto* b = deep->AddComponent<engine::SpriteRenderer>();
    // The order reaches renderers at different depths: one sits on Panel and the other on the
    // Label two levels below it.
    HelperFunc::SetChildsOrder(canvas, 7);
    EXPECT_EQ(a->SortingOrder(), 7);
    EXPECT_EQ(HelperFunc::GetCurOrder(deep), 7);
    EXPECT_EQ(HelperFunc::GetCurOrder(canvas), 0);  // no renderer
    EXPECT_EQ(HelperFunc::GetCurOrder(static_cast<GameObject*>(nullptr)), 0);
    EXPECT_EQ(HelperFunc::GetChildComponentList<engine::SpriteRenderer>(canvas->GetTransform()),
              (std::vector<engine::SpriteRenderer*>{a, b}));
    // The start object's own component is not part of the list. This Label has a renderer but no
    // children, so the result is empty.
    EXPECT_TRUE(HelperFunc::GetChildComponentList<engine::SpriteRenderer>(deep->GetTransform()).empty());

    HelperFunc::DestroyChilds(canvas->GetTransform());
    // The children are counted after a frame has run, so the check does not depend on the objects
    // being gone as soon as DestroyChilds returns.
    engine.Frame(0.02);
    EXPECT_EQ(canvas->GetTransform()->ChildCount(), 0);
}

TEST(SceneTools, TextPieces) {
    EXPECT_EQ(HelperFunc::GetIntLists("1,-2,30", ','), (std::vector<int>{1, -2, 30}));
    EXPECT_TRUE(HelperFunc::GetIntLists("", ',').empty());
    engine::LogCapture log;
    // One bad number discards the whole list, including the 1 already read before it.
    EXPECT_TRUE(HelperFunc::GetIntLists("1,x", ',').empty());
    // Two pieces are too few for a vector, so the result is zero and an error is logged. Further
    // down, a piece that is not a number becomes 0 by itself, and a fourth piece is ignored.
    EXPECT_EQ(HelperFunc::GetVector3("1|2.5", '|'), glm::vec3(0));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(HelperFunc::GetStrLists("a;;b", ';'), (Texts{"a", "", "b"}));
    EXPECT_EQ(HelperFunc::GetVector3("1|2.5|oops|9", '|'), glm::vec3(1, 2.5f, 0));
    // The text is cut at the last place where the mark occurs, and a text without the mark comes
    // back unchanged.
    EXPECT_EQ(HelperFunc::RemoveLastChar("a_b_c", "_"), "a_b");
    EXPECT_EQ(HelperFunc::RemoveLastChar("abc", "_"), "abc");
    EXPECT_EQ(HelperFunc::GetString({{"a", "1"}, {"b", "2"}}), "a=1;b=2;");
}

TEST(SceneTools, NumbersAndFractions) {
    struct Case {
        double num;
        Texts reduced, unreduced;
    };
    const Case cases[] = {
        {0.5, {"1", "2"}, {"05", "10"}},
        {2, {"2", "1"}, {"2", "1"}},
        {0.75, {"3", "4"}, {"075", "100"}},
        {0.25, {"1", "4"}, {"025", "100"}},
        {1.2, {"6", "5"}, {"12", "10"}},
        {1.5e20, {"150000000000000000000", "1"}, {"150000000000000000000", "1"}},
        {0.1000000000000001, {"1000000000000001", "10000000000000000"}, {"01000000000000001", "10000000000000000"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostHelper::dicimalToFraction(c.num), c.reduced) << c.num;
        EXPECT_EQ(HostHelper::dicimalToFraction1(c.num), c.unreduced) << c.num;
    }
    engine::LogCapture log;
    EXPECT_TRUE(HostHelper::dicimalToFraction(0).empty());
    EXPECT_TRUE(HostHelper::dicimalToFraction(-0.5).empty());
    EXPECT_TRUE(HostHelper::dicimalToFraction1(1e-7).empty());
    EXPECT_TRUE(HostHelper::dicimalToFraction(1e-7).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);

    EXPECT_TRUE(HelperFunc::IsEqual(1.5f, 1.0f, 0.5f, 1.0f));
    EXPECT_FALSE(HelperFunc::IsEqual(1.2f, 1.0f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(HostHelper::CosOfAngle(60), 0.5f);
    EXPECT_FLOAT_EQ(HostHelper::SinOfAngle(90), 1.0f);
    EXPECT_EQ(HostHelper::ReviseValuesX(375), 375);  // at the 750 x 1334 reference screen
    EXPECT_FLOAT_EQ(HostHelper::ReviseValuesFloatX(1334), 750.0f);
}

TEST(SceneTools, RectanglesSidesAndShuffles) {
    struct Case {
        glm::vec2 pos;
        bool inside;
    };
    for (const Case& c :
         {Case{{0, 0}, true}, Case{{10, -5}, true}, Case{{10.1f, 0}, false}, Case{{5, 0.1f}, false}, Case{{5, -5.1f}, false}})
        EXPECT_EQ(HelperFunc::IsIn2DRect(c.pos, {0, 0}, 10, 5), c.inside) << c.pos.x << "," << c.pos.y;

    engine::Engine engine;
    engine::Transform* t = GameObject::Create("Walker")->GetTransform();
    EXPECT_TRUE(HostHelper::IsPosOnVectorLeft(t, {-1, 0, 1}));
    EXPECT_FALSE(HostHelper::IsPosOnVectorLeft(t, {1, 0, 1}));
    t->SetLocalEulerAngles({0, 90, 0});  // now facing +x: +z is on the left
    EXPECT_TRUE(HostHelper::IsPosOnVectorLeft(t, {0, 0, 1}));
    EXPECT_FALSE(HostHelper::IsPosOnVectorLeft(t, {0, 0, -1}));

    // The last item is never drawn as a partner, so two items always swap and one stays.
    std::vector<int> two{1, 2}, one{7};
    EXPECT_EQ(HelperFunc::RandomSort(two), (std::vector<int>{2, 1}));
    EXPECT_EQ(HelperFunc::RandomSort(one), (std::vector<int>{7}));
    std::vector<int> many(20);
    std::iota(many.begin(), many.end(), 0);
    HelperFunc::RandomSort(many);
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted[19], 19);
    EXPECT_EQ(std::accumulate(many.begin(), many.end(), 0), 190);
}

// A tag is stored as today's date, and a saved value as the date, a dash and the value. Reading
// compares the date with today's, so an entry from another day counts as not set and its value
// reads as "0".
TEST(SceneTools, DatedMarksInTheSettingsStore) {
    engine::SettingsStore store;  // in memory
    engine::SetCurrentSettings(&store);
    std::string today = HelperFunc::TodayMark();
    EXPECT_EQ(std::count(today.begin(), today.end(), '-'), 2);

    HelperFunc::AddTodayTag("k");
    EXPECT_EQ(store.GetString("k"), today);
    EXPECT_TRUE(HelperFunc::HasAddTodayTag("k"));
    store.SetString("old", "2001-1-1");
    // An older date is replaced by today's, but a text that can't be read as a date is left as it
    // stands, as the "odd" key shows.
    HelperFunc::AddTodayTag("old");
    EXPECT_TRUE(HelperFunc::HasAddTodayTag("old"));
    store.SetString("odd", "not a date");
    HelperFunc::AddTodayTag("odd");
    EXPECT_EQ(store.GetString("odd"), "not a date");
    EXPECT_FALSE(HelperFunc::HasAddTodayTag("never"));

    HelperFunc::AddTodaySaveValue("v", "42");
    EXPECT_EQ(HelperFunc::GetTodaySaveValue("v"), "42");
    store.SetString("v", "2001-1-1-42");  // set on another day
    EXPECT_EQ(HelperFunc::GetTodaySaveValue("v"), "0");
    // The stored text is split at dashes, so a value with a dash of its own yields one piece too
    // many and reads as "0", even though the date is today's.
    store.SetString("v", today + "-4-2");
    EXPECT_EQ(HelperFunc::GetTodaySaveValue("v"), "0");
    EXPECT_EQ(HelperFunc::GetTodaySaveValue("absent"), "0");

    EXPECT_FALSE(HelperFunc::HasTag("t"));
    HelperFunc::AddTag("t");
    EXPECT_TRUE(HelperFunc::HasTag("t"));
    // The store is a local variable, so the current settings pointer is cleared before the store
    // is destroyed and would be left dangling.
    engine::SetCurrentSettings(nullptr);
}

TEST(SceneTools, AnimationEventsAddedAtAFractionOfTheClip) {
    struct Heard : public engine::Behaviour, public engine::AnimationEventReceiver {
        Texts calls;
        void OnAnimationEvent(std::string_view f, std::string_view d) override {
            calls.push_back(std::string(f) + "(" + std::string(d) + ")");
        }
    };
    engine::Engine engine;
    GameObject* go = GameObject::Create("Logo");
    auto* heard = go->AddComponent<Heard>();
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Parse(
        R"({"clips": {"Spin": {"length": 2, "curves": []}}, "layers": [{"name": "L", "states": [{"name": "S", "clip": "Spin"}]}]})",
        "t"));
    HelperFunc::AddAnimationEvent(animator, "Spin", "OnHalf", 0.5f, "mid");
    HelperFunc::AddAnimationEvent(animator, "Missing", "Never", 0.5f, "");
    animator->Advance(0.9f);
    EXPECT_TRUE(heard->calls.empty());
    animator->Advance(0.2f);
    EXPECT_EQ(heard->calls, (Texts{"OnHalf(mid)"}));
    HelperFunc::CleanAllAnimatorEvent(animator);
    EXPECT_TRUE(animator->Controller()->clips[0].events.empty());
}

}  // namespace
