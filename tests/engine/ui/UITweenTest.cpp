#include "UIFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITween.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

class UITweenTest : public test::UIFixture {
protected:
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 100)); ++i) engine.Frame(0.01);
    }
};

// The logo's exit: scale up while the group fades, then hide and reset when the fade ends.
TEST_F(UITweenTest, LogoExitFadesScalesAndHidesAfterOneSecond) {
    RectTransform* logo = Element("Logo", nullptr, {0, 0}, {300, 300}, false);
    RectTransform* picture = Element("Picture", logo, {0, 0}, {300, 300});
    auto* group = logo->GetGameObject()->AddComponent<CanvasGroup>();
    auto seq = Sequence::Create();
    seq.Append(Tween::Scale(picture, 3.0f, 1.0f));
    // Inserted at 0, the fade runs beside the scale instead of after it.
    seq.Insert(0.0f, UITween::Fade(group, 0.0f, 1.0f).OnComplete([&] {
        logo->GetGameObject()->SetActive(false);
        Tween::Scale(picture, 1.0f, 0.0f);
    }));
    Seconds(0.5);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    Seconds(0.5);
    EXPECT_FALSE(logo->GetGameObject()->ActiveSelf());
    // The zero-length scale started by the callback gets one more frame to take effect.
    Seconds(0.01);
    EXPECT_EQ(picture->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(UITweenTest, ColourAlphaAndAnchoredPositionTweens) {
    RectTransform* rt = Element("E", nullptr, {0, 0}, {10, 10});
    auto* img = rt->GetGameObject()->GetComponent<Image>();
    UITween::Color(img, {1, 0, 0, 1}, 0.1f).SetEase(Ease::Linear);
    UITween::AnchorPos(rt, {100, 50}, 0.1f);
    Seconds(0.05);
    // Halfway through a linear run from 1 to 0.
    EXPECT_NEAR(img->GetColor().g, 0.5f, 1e-4f);
    Seconds(0.05);
    EXPECT_EQ(img->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(100, 50));
    UITween::Alpha(img, 0.0f, 0.0f);
    Seconds(0.01);
    EXPECT_EQ(img->GetColor(), (Color{1, 0, 0, 0}));
}

TEST_F(UITweenTest, DestroyedGroupStopsItsFade) {
    RectTransform* rt = Element("E", nullptr, {0, 0}, {10, 10});
    auto* group = rt->GetGameObject()->AddComponent<CanvasGroup>();
    auto t = UITween::Fade(group, 0.0f, 1.0f);
    Seconds(0.1);
    DestroyImmediate(rt->GetGameObject());
    // Runs past the fade's planned end with its target already gone.
    Seconds(1.0);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
