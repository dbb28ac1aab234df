#include "UIFixture.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class UISceneFileTest : public test::UIFixture {};

// A panel template as the game ships them: stretched over its layer, with a slider fill and a label.
constexpr const char* kPanel = R"({
  "name": "UIMainPanel",
  "components": [
    {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]},
    {"type": "CanvasGroup", "_alpha": 0.5}
  ],
  "children": [
    {"name": "Fill", "components": [
      {"type": "RectTransform", "_anchorMin": [0, 1], "_anchorMax": [1, 1], "_pivot": [0.5, 1],
       "_anchoredPosition": [0, -100], "_sizeDelta": [-100, 40]},
      {"type": "Image", "_color": "#FF8000", "_type": "Filled", "_fillAmount": 0.25, "_raycastTarget": false}
    ]},
    {"name": "Level", "components": [
      {"type": "RectTransform", "_sizeDelta": [300, 80]},
      {"type": "Text", "_text": "LEVEL 13", "_fontSize": 48, "_alignment": "MiddleCenter"}
    ]}
  ]
})";

TEST_F(UISceneFileTest, PanelTemplateLoadsAndLaysOutUnderTheCanvas) {
    SceneFileLoader loader(nullptr, "UIMainPanel.template.json");
    auto root = loader.LoadTemplate(kPanel);
    ASSERT_NE(root, nullptr);
    // The message is evaluated only if the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(loader.Errors().empty()) << loader.Errors().front();
    // Ownership moves into the tree here: root is empty afterwards and the panel is reached
    // through the returned pointer.
    GameObject* panel = GameObject::Attach(std::move(root), *canvas->GetTransform(), false);
    auto* rt = dynamic_cast<RectTransform*>(panel->GetTransform());
    ASSERT_NE(rt, nullptr);
    // The template gives no size of its own: full anchors and a zero delta take the canvas's 750
    // by 1334.
    EXPECT_EQ(rt->Rect().Size(), glm::vec2(750, 1334));
    auto* fill = dynamic_cast<RectTransform*>(panel->GetTransform()->Find("Fill"));
    ASSERT_NE(fill, nullptr);
    // Stretched across the width only: 750 - 100 = 650, while the height, with both anchors at the
    // top, is the delta itself, 40.
    EXPECT_EQ(fill->Rect().Size(), glm::vec2(650, 40));
    EXPECT_NEAR(fill->Position().y, 1334 - 100, 1e-3f);  // its top edge hangs 100 below the panel's top
    auto* image = fill->GetGameObject()->GetComponent<Image>();
    // Enum fields are written by name in the file and must arrive as the matching values.
    EXPECT_EQ(image->Type(), ImageType::Filled);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_FALSE(image->RaycastTarget());
    auto* text = panel->GetTransform()->Find("Level")->GetGameObject()->GetComponent<Text>();
    EXPECT_EQ(text->GetText(), "LEVEL 13");
    EXPECT_EQ(text->Alignment(), TextAnchor::MiddleCenter);

    // Round trip: the live panel is written to a document, dumped as text and loaded by a fresh
    // loader, so a field lost on either side would show up here.
    auto doc = WriteTemplateDocument(*panel);
    SceneFileLoader again(nullptr, "copy");
    auto copy = again.LoadTemplate(doc.dump());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(again.Errors().empty());
    // 0.25 has to have been written out to survive, since the copy is built from the dumped text
    // alone.
    EXPECT_FLOAT_EQ(copy->GetTransform()->Find("Fill")->GetGameObject()->GetComponent<Image>()->FillAmount(), 0.25f);
}

}  // namespace

namespace {

// A size no atlas could hold is one error and the largest size; a small one keeps its floor.
TEST_F(UISceneFileTest, FontSizePastItsRangeIsOneErrorAndTheNearestEnd) {
    // The size is kept as text because it is pasted straight into the JSON; used is the size the
    // component should end up with and says the end of the error message.
    struct Ask {
        const char* size;
        int used;
        const char* says;
    };
    for (const Ask& a : {Ask{"1000000000", Text::kMaxFontSize, "1000000000 is outside 1 to 1000; 1000 is used"},
                         Ask{"0", 1, "0 is outside 1 to 1000; 1 is used"}}) {
        // A new capture for each case, made before loading, so that the count below covers this
        // case alone.
        LogCapture log;
        SceneFileLoader loader(nullptr, "UI/Big.template.json");
        auto root = loader.LoadTemplate(std::string(R"({"name": "Label", "components": [{"type": "Text", "_fontSize": )") +
                                        a.size + "}]}");
        ASSERT_TRUE(root);
        // A bad size does not reject the template: the label is still made, with the nearest end
        // of the range, 1000 for the huge value and 1 for zero.
        EXPECT_EQ(root->GetComponent<Text>()->FontSize(), a.used);
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << a.size;
        // The message has to name the field, the value asked for and the value used, so that
        // whoever wrote the file can find the mistake.
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("field '_fontSize': ") + a.says)) << log.Entries()[0].text;
    }
}

}  // namespace
