#include "UIFixture.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

GLContext* SharedGL() {
    static std::unique_ptr<GLContext> ctx = GLContext::CreateOffscreen(GLFlavour::Desktop33);
    if (ctx) ctx->MakeCurrent();
    return ctx.get();
}

// A 64 x 64 panel: a red square top left, a green square half filled top right, white text below.
class DrawTest : public test::UIFixture {};

TEST_F(DrawTest, OffscreenPictureOfATinyPanel) {
    ASSERT_NE(SharedGL(), nullptr);
    AssetStore store("assets");
    AssetStore::SetCurrent(&store);
    Screen::SetSize(64, 64);
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas->ForceLayout();
    auto square = [&](const char* name, glm::vec2 pos, Color c) {
        RectTransform* rt = Element(name, nullptr, pos, {32, 32});
        auto* img = rt->GetGameObject()->GetComponent<Image>();
        img->SetColor(c);
        return img;
    };
    square("Red", {-16, 16}, {1, 0, 0, 1});
    Image* green = square("Green", {16, 16}, {0, 1, 0, 1});
    green->SetType(ImageType::Filled);
    green->SetFillAmount(0.5f);
    RectTransform* label = Element("Label", nullptr, {0, -16}, {64, 32}, false);
    auto* text = label->GetGameObject()->AddComponent<Text>();
    text->SetFontSize(28);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetText("H");

    RenderTarget target(64, 64, false);
    ASSERT_TRUE(target.Valid());
    target.Bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Pixels px = UIRenderer::Get().Capture(target);
    AssetStore::SetCurrent(nullptr);

    EXPECT_EQ(px.At(16, 48), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(px.At(40, 48), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(px.At(56, 48), glm::u8vec4(0, 0, 0, 255));  // the unfilled half of the green square
    // The letter: bright ink near the middle of the lower half, dark at its corners.
    int bright = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) bright += px.At(x, y).r > 200 && px.At(x, y).g > 200 && px.At(x, y).b > 200;
    EXPECT_GT(bright, 30);
    EXPECT_LT(bright, 600);
    EXPECT_EQ(px.At(1, 1), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(px.At(62, 30), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(UIRenderer::Get().LastQuadCount(), 3);
    EXPECT_EQ(UIRenderer::Get().LastDrawCalls(), 1);  // plain quads and the glyph on its second unit share a call
}

}  // namespace

namespace {

// The interface rides on the render system's screen frames: a capture of the screen shows it
// over the camera's clear colour.
TEST_F(DrawTest, ScreenCaptureCarriesTheInterfaceOverTheCameras) {
    ASSERT_NE(SharedGL(), nullptr);
    Screen::SetSize(64, 64);
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas->ForceLayout();
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->SetBackgroundColor({0, 0, 1, 1});
    Element("Red", nullptr, {-16, 16}, {32, 32})->GetGameObject()->GetComponent<Image>()->SetColor({1, 0, 0, 1});
    auto& render = engine.AddSystem<RenderSystem>(GLFlavour::Desktop33);
    engine.AddSystem<UIRenderer>(GLFlavour::Desktop33);
    engine.Frame(1.0 / 60.0);  // the interface hooks into the render system in its render phase
    Pixels px = render.CaptureScreen();
    ASSERT_FALSE(px.Empty());
    EXPECT_EQ(px.At(16, 48), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(px.At(48, 16), glm::u8vec4(0, 0, 255, 255));
}

}  // namespace

namespace {

// A material's colour and main texture reach the pixels: a plain image takes the material's blue
// texture, a second one is tinted by the material's colour.
TEST_F(DrawTest, MaterialColourAndTextureShowOnScreen) {
    ASSERT_NE(SharedGL(), nullptr);
    Screen::SetSize(64, 64);
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas->ForceLayout();
    auto textured = std::make_shared<Material>("UI/Default");
    textured->SetTexture("_MainTex", std::make_shared<Texture>(1, 1, std::vector<uint8_t>{0, 0, 255, 255}));
    Element("Textured", nullptr, {-16, 0}, {32, 64})->GetGameObject()->GetComponent<Image>()->SetMaterial(textured);
    auto tinted = std::make_shared<Material>("UI/Default");
    tinted->SetColor("_Color", {1, 0, 1, 1});
    auto* img = Element("Tinted", nullptr, {16, 0}, {32, 64})->GetGameObject()->GetComponent<Image>();
    img->SetColor({1, 1, 0, 1});
    img->SetMaterial(tinted);

    RenderTarget target(64, 64, false);
    ASSERT_TRUE(target.Valid());
    target.Bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Pixels px = UIRenderer::Get().Capture(target);
    EXPECT_EQ(px.At(16, 32), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(px.At(48, 32), glm::u8vec4(255, 0, 0, 255));  // yellow times magenta
}

// The flow-light material runs the interface shader it names: a band of light crosses a dark
// button from left to right as "_XOffset" runs from 0 to 1.08, leaning with height.
TEST_F(DrawTest, TheFlowLightBandCrossesTheImageWithItsOffset) {
    ASSERT_NE(SharedGL(), nullptr);
    AssetStore store("assets");
    AssetStore::SetCurrent(&store);
    Screen::SetSize(64, 32);
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas->ForceLayout();
    auto flowlight = store.Load<Material>("Flowlight");
    ASSERT_NE(flowlight, nullptr);
    auto* img = Element("Button", nullptr, {0, 0}, {64, 32})->GetGameObject()->GetComponent<Image>();
    img->SetColor({0, 0, 0.5f, 1});
    img->SetMaterial(flowlight);
    RenderTarget target(64, 32, false);
    ASSERT_TRUE(target.Valid());
    // The brightest column of a row, or -1 when the row is the plain colour throughout.
    auto band = [&](float offset, int row) {
        flowlight->SetFloat("_XOffset", offset);
        target.Bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Pixels px = UIRenderer::Get().Capture(target);
        int best = -1, bestRed = 8;
        for (int x = 0; x < 64; ++x)
            if (px.At(x, row).r > bestRed) best = x, bestRed = px.At(x, row).r;
        return best;
    };
    EXPECT_EQ(band(0.0f, 16), -1) << "no light before the sweep";
    const int early = band(0.4f, 16), late = band(0.7f, 16);
    EXPECT_NEAR(early, 19, 2);
    EXPECT_NEAR(late, 48, 2);
    EXPECT_EQ(band(1.08f, 16), -1) << "the band has left the button";
    EXPECT_GT(band(0.5f, 28), band(0.5f, 4)) << "the band leans to the right at the top";
    img->SetMaterial(nullptr);
    EXPECT_EQ(band(0.5f, 16), -1) << "without the material the button is plain";
    AssetStore::SetCurrent(nullptr);
}

}  // namespace

namespace {

// A w x h picture of one colour with a one-pixel border of another: a picture sampled from the
// wrong place on a shared page, or bleeding into its neighbour there, shows the wrong colour.
std::shared_ptr<Texture> Framed(int w, int h, glm::u8vec4 inside, glm::u8vec4 border) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const glm::u8vec4 c = x == 0 || y == 0 || x == w - 1 || y == h - 1 ? border : inside;
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return std::make_shared<Texture>(w, h, std::move(px));
}

// Pictures of different textures with letters between them go out in one call, each picture
// showing its own pixels; what a shared page cannot hold is drawn on its own, as is a picture
// whose coordinates repeat it. Other teams add images as they go: whatever texture they bring
// joins the call.
TEST_F(DrawTest, PicturesOfManyTexturesAndTextBetweenThemShareOneCall) {
    ASSERT_NE(SharedGL(), nullptr);
    AssetStore store("assets");
    AssetStore::SetCurrent(&store);
    Screen::SetSize(128, 64);
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas->ForceLayout();
    const glm::u8vec4 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), yellow(255, 255, 0, 255);
    auto picture = [&](const char* name, glm::vec2 pos, std::shared_ptr<Texture> t) {
        auto* img = Element(name, nullptr, pos, {32, 32})->GetGameObject()->GetComponent<Image>();
        img->SetSprite(std::make_shared<Sprite>(std::move(t)));
        return img;
    };
    picture("A", {-48, 16}, Framed(8, 8, red, yellow));
    RectTransform* label = Element("Label", nullptr, {0, 16}, {64, 32}, false);
    auto* text = label->GetGameObject()->AddComponent<Text>();
    text->SetFontSize(28);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetText("H");
    picture("B", {48, 16}, Framed(16, 4, green, yellow));
    Element("Plain", nullptr, {-48, -16}, {32, 32})->GetGameObject()->GetComponent<Image>()->SetColor({0, 0, 1, 1});

    RenderTarget target(128, 64, false);
    ASSERT_TRUE(target.Valid());
    auto draw = [&] {
        target.Bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return UIRenderer::Get().Capture(target);
    };
    Pixels px = draw();
    EXPECT_EQ(UIRenderer::Get().LastQuadCount(), 4);
    EXPECT_EQ(UIRenderer::Get().LastDrawCalls(), 1);
    EXPECT_EQ(px.At(16, 48), red) << "the middle of the first picture";
    EXPECT_EQ(px.At(1, 33), yellow) << "its border, not its page neighbour's pixels";
    EXPECT_EQ(px.At(112, 48), green);
    EXPECT_EQ(px.At(16, 16), blue) << "plain colour from the page's white block";
    int ink = 0;
    for (int y = 32; y < 64; ++y)
        for (int x = 40; x < 88; ++x) ink += px.At(x, y).r > 200 && px.At(x, y).b > 200;
    EXPECT_GT(ink, 30) << "the letter between the pictures";

    // Larger than a page, and a picture repeated four times across: each a call of its own.
    picture("Huge", {48, -16}, Framed(1100, 4, blue, blue));
    auto* tiled = Element("Tiled", nullptr, {16, -16}, {32, 32}, false)->GetGameObject()->AddComponent<RawImage>();
    tiled->SetTexture(Framed(4, 4, green, green));
    tiled->SetUvRect({0, 0, 4, 1});
    px = draw();
    AssetStore::SetCurrent(nullptr);
    EXPECT_EQ(UIRenderer::Get().LastDrawCalls(), 3);
    EXPECT_EQ(px.At(112, 16), blue);
    EXPECT_EQ(px.At(76, 16), green);
    EXPECT_EQ(px.At(16, 48), red) << "the pictures on the page are where they were";
}

}  // namespace
