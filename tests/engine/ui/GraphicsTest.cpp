#include "UIFixture.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

class GraphicsTest : public test::UIFixture {
protected:
    AssetStore store{"assets"};
    // Runs before SetUp, so the store is already current when the first element is made.
    GraphicsTest() { AssetStore::SetCurrent(&store); }
    // A destructor's body runs before the members are destroyed, so the current pointer is cleared
    // while the store still exists.
    ~GraphicsTest() override { AssetStore::SetCurrent(nullptr); }

    /// x extent of a canvas's first quad, in world units (pixels for overlay).
    static std::pair<float, float> QuadX(const UIMesh& m, size_t quad = 0) {
        float lo = 1e9f, hi = -1e9f;
        for (size_t i = quad * 6; i < quad * 6 + 6; ++i)
            lo = std::min(lo, m.vertices[i].position.x), hi = std::max(hi, m.vertices[i].position.x);
        return {lo, hi};
    }
    std::shared_ptr<Sprite> MakeSprite(int w, int h) {
        auto tex = std::make_shared<Texture>(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
        return std::make_shared<Sprite>(tex);
    }
};

TEST_F(GraphicsTest, FilledImageShowsItsShareOfTheWidthFromTheChosenEdge) {
    RectTransform* rt = Element("Fill", nullptr, {0, 0}, {200, 20});
    auto* img = rt->GetGameObject()->GetComponent<Image>();
    img->SetType(ImageType::Filled);
    img->SetFillAmount(0.5f);
    auto& meshes = UIRenderer::Get().Prepare();
    auto [lo, hi] = QuadX(meshes[0]);
    // The image is 200 wide around x 375, so it spans 275 to 475; half of it from the left edge is
    // 275 to 375.
    EXPECT_NEAR(lo, 275.0f, 1e-3f);
    EXPECT_NEAR(hi, 375.0f, 1e-3f);
    img->SetFillOrigin(FillOrigin::Right);
    std::tie(lo, hi) = QuadX(UIRenderer::Get().Prepare()[0]);
    // Filled from the right, the same half starts at the middle and runs from 375 to 475.
    EXPECT_NEAR(lo, 375.0f, 1e-3f);
    img->SetFillAmount(1.7f);  // clamped, as the slider's value may pass 1
    EXPECT_EQ(img->FillAmount(), 1.0f);
    img->SetFillAmount(0.0f);
    // An empty fill yields no quad at all rather than one of zero width, but the canvas still has
    // its mesh.
    EXPECT_TRUE(UIRenderer::Get().Prepare()[0].vertices.empty());
}

TEST_F(GraphicsTest, NativeSizeAndPreserveAspect) {
    RectTransform* rt = Element("Pic", nullptr, {0, 0}, {10, 10});
    auto* img = rt->GetGameObject()->GetComponent<Image>();
    img->SetSprite(MakeSprite(64, 32));
    img->SetNativeSize();
    EXPECT_EQ(rt->Rect().Size(), glm::vec2(64, 32));
    rt->SetSizeDelta({100, 100});
    img->SetPreserveAspect(true);
    auto [lo, hi] = QuadX(UIRenderer::Get().Prepare()[0]);
    EXPECT_NEAR(hi - lo, 100.0f, 1e-3f);
    float ylo = 1e9f, yhi = -1e9f;
    for (auto& v : UIRenderer::Get().Prepare()[0].vertices)
        ylo = std::min(ylo, v.position.y), yhi = std::max(yhi, v.position.y);
    EXPECT_NEAR(yhi - ylo, 50.0f, 1e-3f);
}

TEST_F(GraphicsTest, CanvasGroupAlphaMultipliesDownTheTreeAndZeroSkipsDrawing) {
    RectTransform* outer = Element("Outer", nullptr, {0, 0}, {100, 100});
    RectTransform* inner = Element("Inner", outer, {0, 0}, {50, 50});
    outer->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    inner->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    inner->GetGameObject()->GetComponent<Image>()->SetColor({1, 1, 1, 0.8f});
    auto& m = UIRenderer::Get().Prepare()[0];
    // Six vertices for each image, the parent's first: 0 to 5 are the outer one, 6 to 11 the inner
    // one.
    ASSERT_EQ(m.vertices.size(), 12u);
    EXPECT_NEAR(m.vertices[0].color.a, 0.5f, 1e-6f);
    // Both groups and the image's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_NEAR(m.vertices[6].color.a, 0.2f, 1e-6f);
    // Zero on the outer group alone removes the inner image too, as the product down the tree is
    // zero.
    outer->GetGameObject()->GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    EXPECT_TRUE(UIRenderer::Get().Prepare()[0].vertices.empty());
}

TEST_F(GraphicsTest, MaterialTintsAndLendsItsTextureWhereTheGraphicHasNone) {
    RectTransform* rt = Element("Tinted", nullptr, {0, 0}, {10, 10});
    auto* img = rt->GetGameObject()->GetComponent<Image>();
    img->SetColor({1, 0.5f, 1, 1});
    auto mat = std::make_shared<Material>("UI/Default");
    mat->SetColor("_Color", {0.5f, 1, 0, 0.5f});
    auto matTex = std::make_shared<Texture>(1, 1, std::vector<uint8_t>(4, 255));
    mat->SetTexture("_MainTex", matTex);
    img->SetMaterial(mat);
    const UIMesh& m = UIRenderer::Get().Prepare()[0];
    ASSERT_EQ(m.vertices.size(), 6u);
    // The image and material colours multiply per channel: (1 * 0.5, 0.5 * 1, 1 * 0, 1 * 0.5).
    EXPECT_EQ(m.vertices[0].color, glm::vec4(0.5f, 0.5f, 0, 0.5f));
    EXPECT_EQ(m.batches[0].texture.texture, matTex.get());
    // A sprite is the image's own picture: the material still tints it but does not replace it.
    auto sprite = MakeSprite(2, 2);
    img->SetSprite(sprite);
    EXPECT_EQ(UIRenderer::Get().Prepare()[0].batches[0].texture.texture, sprite->GetTexture().get());
    // A material without a colour leaves the tint alone.
    img->SetMaterial(std::make_shared<Material>("UI/Default"));
    EXPECT_EQ(UIRenderer::Get().Prepare()[0].vertices[0].color, glm::vec4(1, 0.5f, 1, 1));
}

TEST_F(GraphicsTest, RawImageShowsItsUvRectangle) {
    // The false argument asks for an element without the usual Image, so the RawImage is the only
    // graphic and makes the only batch.
    RectTransform* rt = Element("Raw", nullptr, {0, 0}, {100, 100}, false);
    auto* raw = rt->GetGameObject()->AddComponent<RawImage>();
    raw->SetTexture(std::make_shared<Texture>(2, 2, std::vector<uint8_t>(16, 255)));
    raw->SetUvRect({0.5f, 0, 0.5f, 1});
    auto& m = UIRenderer::Get().Prepare()[0];
    ASSERT_EQ(m.batches.size(), 1u);
    EXPECT_EQ(m.batches[0].texture.texture, raw->GetTexture().get());
    // The rectangle is x, y, width, height. Vertex 0 takes its low corner (0.5, 0) and vertex 2
    // the opposite one, (0.5 + 0.5, 0 + 1).
    EXPECT_EQ(m.vertices[0].uv, glm::vec2(0.5f, 0));
    EXPECT_EQ(m.vertices[2].uv, glm::vec2(1, 1));
}

TEST_F(GraphicsTest, TextPreferredWidthGrowsWithTheTextAndLinesBreakAtLineFeeds) {
    RectTransform* rt = Element("Label", nullptr, {0, 0}, {600, 200}, false);
    auto* text = rt->GetGameObject()->AddComponent<Text>();
    // Loaded up front so that a missing font file stops the test here with a clear message instead
    // of failing the measurements below.
    ASSERT_NE(store.Load<Font>("Fonts/Lato-Regular"), nullptr) << "the build copies the font into assets/Fonts";
    text->SetFontSize(40);
    text->SetText("LEVEL 7");
    float one = text->PreferredWidth();
    // The bounds are loose because the font decides the real widths: seven characters at size 40
    // must take more than 40 and less than 280.
    EXPECT_GT(one, 40.0f);
    EXPECT_LT(one, 7 * 40.0f);
    EXPECT_NEAR(text->PreferredWidthOf("LEVEL 7LEVEL 7"), 2 * one, 2.0f);
    float h1 = text->PreferredHeight();
    text->SetText("LEVEL 7\nLEVEL 7");
    // The preferred width is that of the widest line, so a second equal line leaves it unchanged.
    EXPECT_NEAR(text->PreferredWidth(), one, 1e-3f);
    EXPECT_GT(text->PreferredHeight(), h1 * 1.8f);
    text->SetLineSpacing(2.0f);
    // Spacing stretches the step between lines but not the first line itself, so the height grows
    // towards three single lines rather than four.
    EXPECT_GT(text->PreferredHeight(), h1 * 2.6f);
    // One quad per visible glyph: the space draws nothing.
    text->SetText("A B");
    EXPECT_EQ(UIRenderer::Get().Prepare()[0].vertices.size(), 12u);
}

TEST_F(GraphicsTest, TextAlignsInsideItsRectangle) {
    RectTransform* rt = Element("Label", nullptr, {0, 0}, {400, 100}, false);
    auto* text = rt->GetGameObject()->AddComponent<Text>();
    text->SetFontSize(30);
    text->SetText("Continue");
    // Prepares the mesh anew on each call, so it sees the alignment set just before it.
    auto minX = [&] {
        float lo = 1e9f;
        for (auto& v : UIRenderer::Get().Prepare()[0].vertices) lo = std::min(lo, v.position.x);
        return lo;
    };
    text->SetAlignment(TextAnchor::MiddleLeft);
    // The rectangle is 400 wide around 375 and so runs from 175 to 575. The tolerance of 5 allows
    // for the gap between a glyph's origin and its visible edge.
    EXPECT_NEAR(minX(), 175.0f, 5.0f);
    text->SetAlignment(TextAnchor::MiddleCenter);
    EXPECT_NEAR(minX(), 375.0f - text->PreferredWidth() / 2, 5.0f);
    text->SetAlignment(TextAnchor::MiddleRight);
    // The text ends at the right edge, 575, so its first glyph starts one text width before it.
    EXPECT_NEAR(minX(), 575.0f - text->PreferredWidth(), 5.0f);
}

TEST_F(GraphicsTest, UnreadableFontIsLoggedAndDrawsNothing) {
    RectTransform* rt = Element("Label", nullptr, {0, 0}, {400, 100}, false);
    auto* text = rt->GetGameObject()->AddComponent<Text>();
    // A default-constructed font has no data to measure or draw with.
    text->SetFont(std::make_shared<Font>());
    text->SetText("x");
    LogCapture log;
    EXPECT_EQ(text->PreferredWidth(), 0.0f);
    EXPECT_TRUE(UIRenderer::Get().Prepare()[0].vertices.empty());
    // The font is used twice, for measuring and for drawing, yet the error is reported once, so a
    // broken font does not flood the log every frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(GraphicsTest, InterfaceComponentsAreInTheTypeTable) {
    for (const char* name : {"RectTransform", "Canvas", "Image", "RawImage", "Text", "CanvasGroup", "GraphicRaycaster"}) {
        const TypeInfo* t = TypeRegistry::Instance().Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->CanCreate()) << name;
    }
    const TypeInfo* image = TypeRegistry::Instance().Find("Image");
    // Scene files name fields by these same strings, so renaming one in the table would break the
    // files that use it.
    EXPECT_NE(image->FindField("_fillAmount"), nullptr);
    EXPECT_NE(image->FindField("_color"), nullptr);  // from Graphic
    EXPECT_NE(TypeRegistry::Instance().Find("Text")->FindField("_text"), nullptr);
}

}  // namespace
