#include "game/helpers/HelperFunc.h"
#include "game/ui/AtlasDescription.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/UIAtlas.h"
#include "game/ui/UIText.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

using engine::LogLevel;

// A 1x1 PNG, enough for a sprite of the store.
std::string Png() {
    static const unsigned char bytes[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                          0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                          0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
                                          0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
                                          0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class AtlasTest : public ::testing::Test {
protected:
    // Called by a test once its files are written. The store becomes the current one, which is
    // where AtlasManager finds its assets.
    void Open() {
        store = std::make_unique<engine::AssetStore>(dir.Root());
        engine::AssetStore::SetCurrent(store.get());
    }
    // Runs before the members are destroyed, so the atlases are dropped and the current pointer is
    // reset while the store still exists.
    void TearDown() override {
        AtlasManager::Clear();
        engine::AssetStore::SetCurrent(nullptr);
    }
    // Declared before the store, so it is destroyed after it, and the folder outlives the store
    // that reads from it.
    TempDir dir;
    std::unique_ptr<engine::AssetStore> store;
};

TEST(AtlasDescriptionTest, LinesAndFields) {
    struct Case {
        const char* line;
        bool ok;
        glm::vec4 rect;
        glm::vec2 pivot;
    };
    const Case cases[] = {
        {"btn;a;b;c;d;1;2;30;40;0.5;0.25", true, {1, 2, 30, 40}, {0.5f, 0.25f}},
        {"btn;;;;; 1 ;2\t;30;40;0.5;0.25;extra;fields\r", true, {1, 2, 30, 40}, {0.5f, 0.25f}},
        {"btn;;;;;1;2;3x;40;nope;1", true, {1, 2, 0, 40}, {0, 1}},  // unreadable numbers give 0
        {"btn;;;;;1e1;-2;+3;4;nan;inf", true, {10, -2, 3, 4}, {0, 0}},
        {"btn;;;;;1;2;3;4;5", false, {}, {}},
        {"btn", false, {}, {}},
        {"btn;;;;;1;2;-3;4;0;0", false, {}, {}},
        {"btn;;;;;1;2;3;-0.5;0;0", false, {}, {}},
        // No picture is larger than 16384 pixels a side; 3e38 would overflow what is made of it.
        {"btn;;;;;0;0;3e38;4;0;0", false, {}, {}},
        {"btn;;;;;-20000;0;3;4;0;0", false, {}, {}},
        {"btn;;;;;0;0;16384;16384;0;0", true, {0, 0, 16384, 16384}, {0, 0}},
    };
    for (const Case& c : cases) {
        AtlasDescription::LineValues v;
        std::string error;
        EXPECT_EQ(AtlasDescription::ReadLine(c.line, v, error), c.ok) << c.line;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(v.rect, c.rect) << c.line;
        EXPECT_EQ(v.pivot, c.pivot) << c.line;
    }
    EXPECT_EQ(AtlasDescription::Lines({"a\nb\n", "c"}), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(AtlasDescription::LineName("btn_close;1;2"), "btn_close");
}

TEST_F(AtlasTest, SpritesTakeTheFirstLineThatBeginsWithTheirName) {
    dir.Write("UI/Atlas/main/btn.png", Png());
    dir.Write("UI/Atlas/main/btn_close.png", Png());
    dir.Write("UI/Atlas/main/icon.png", Png());
    // The order of the two lines matters. The match is by prefix and the first hit wins, so "btn"
    // takes the rectangle of "btn_close" and never gets to its own line below.
    dir.Write("UI/Atlas/main/main.txt", "btn_close;;;;;10;20;30;40;0.5;0.5\nbtn;;;;;1;2;3;4;0;1\n");
    // An empty description without pictures still counts as an atlas, which is why two are
    // expected.
    dir.Write("UI/Atlas/Icons/Icons.txt", "");
    Open();
    ASSERT_TRUE(AtlasManager::LoadAllSprite());
    ASSERT_EQ(AtlasManager::allAtlas.size(), 2u);
    const SpriteInfo* btn = AtlasManager::GetSprite("btn", "main");
    const SpriteInfo* close = AtlasManager::GetSprite("btn_close", "main");
    ASSERT_TRUE(btn && close);
    EXPECT_EQ(btn->CurRect, glm::vec4(10, 20, 30, 40));  // the btn_close line begins with "btn"
    EXPECT_EQ(close->CurRect, glm::vec4(10, 20, 30, 40));
    const SpriteInfo* icon = AtlasManager::GetSprite("icon", "main");
    // A sprite without a line is kept with a zero rectangle, so callers must be ready for an empty
    // one.
    EXPECT_EQ(icon->CurRect, glm::vec4(0));  // no line
    EXPECT_NE(AtlasManager::GetAtlasSprite("icon"), nullptr);

    engine::LogCapture log;
    EXPECT_EQ(AtlasManager::GetSprite("btn", "Nope"), nullptr);
    // The spelling tells two failures apart: "sprite" when the atlas itself is unknown, "Sprite"
    // when the atlas exists but lacks the picture.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can not get sprite = btn in atlas = Nope"));
    EXPECT_EQ(AtlasManager::GetSprite("gone", "main"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can not get Sprite = gone in atlas = main"));
    EXPECT_EQ(AtlasManager::GetAtlasSprite("gone"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can not get atlas sprite = gone"));
    EXPECT_EQ(AtlasManager::GetEquipSprite("sword"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can not get equipName sprite = sword"));
}

TEST_F(AtlasTest, ABadLineNamesTheAtlasAndLineAndLoadsNoAtlas) {
    struct Case {
        std::string description;
        const char* message;
        bool loads;
        LogLevel level = LogLevel::Error;
    };
    const Case cases[] = {
        {"btn;;;;;1;2;3\n", "atlas main line 1 has 8 fields, needs 11: btn;;;;;1;2;3", false},
        {"\nbtn;;;;;1;2;-3;4;0;0", "atlas main line 2 has a negative width or height", false},
        {"ghost;;;;;1;2;3;4;0;0\nbtn;;;;;1;2;3;4;0;0", "atlas main line 1 is for a sprite the atlas has no picture of: ghost",
         true},
        {"btn;;;;;0;0;3e38;1;0;0", "atlas main line 1 has a rectangle width beyond 16384 pixels", false},
        // A runaway line is refused, and the log shows only its start.
        {"btn;;;;;0;0;1;1;0;0;" + std::string(2 << 20, 'x'),
         "atlas main line 1 is longer than 4096 characters: btn;;;;;0;0;1;1;0;0;xx", false},
        // The picture is 1x1: a larger rectangle reaches past it, which is said, and the atlas is read.
        {"btn;;;;;0;0;3;4;0;0", "atlas main line 1 has a rectangle of 3x4, larger than its picture btn of 1x1", true,
         LogLevel::Warning},
        {"", "atlas main: the description UI/Atlas/main/main is empty", true, LogLevel::Warning},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        fresh.Write("UI/Atlas/main/btn.png", Png());
        fresh.Write("UI/Atlas/main/main.txt", c.description);
        engine::AssetStore s(fresh.Root());
        engine::AssetStore::SetCurrent(&s);
        engine::LogCapture log;
        EXPECT_EQ(AtlasManager::LoadAllSprite(), c.loads) << c.message;
        EXPECT_TRUE(log.Contains(c.level, c.message))
            << c.message << "\n first: " << (log.Entries().empty() ? "" : log.Entries()[0].text);
        for (const auto& e : log.Entries()) EXPECT_LT(e.text.size(), 400u) << "a line of the log runs on";
        EXPECT_EQ(AtlasManager::allAtlas.empty(), !c.loads);
        AtlasManager::Clear();
    }
}

TEST_F(AtlasTest, FontsTexturesAndEmptyPaths) {
    dir.Write("UI/Texture/logo_en.png", Png());
    Open();
    engine::LogCapture log;
    EXPECT_EQ(AtlasManager::GetFont("Avenir"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can not get font = Avenir"));
    EXPECT_NE(AtlasManager::GetTexture("logo_en"), nullptr);
    EXPECT_NE(AtlasManager::GetSpriteTexture("logo_en"), nullptr);
    EXPECT_EQ(AtlasManager::GetTexture("missing"), nullptr);
    // The failed lookups above have logged errors too. Clearing them lets the two empty paths be
    // counted alone, one error for each call.
    log.Clear();
    EXPECT_TRUE(AtlasManager::GetAllAssetsSync<engine::Sprite>("").empty());
    EXPECT_EQ(AtlasManager::GetAssets<engine::Sprite>(""), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetManager GetAllAssets  assetDir is null!"));
}

// Every font the interface asks for by name is in the shipped store once its atlases are read.
TEST(AtlasStoreTest, EveryFontTheCodeAsksForIsInTheStore) {
    const char* env = std::getenv("GLUESORT_ASSETS");
    engine::AssetStore store(env ? env : "assets");
    engine::AssetStore::SetCurrent(&store);
    engine::LogCapture log;
    ASSERT_TRUE(AtlasManager::LoadAllSprite());
    for (const char* name : {"Avenir", "number_02"}) {
        std::shared_ptr<engine::Font> font = AtlasManager::GetFont(name);
        EXPECT_NE(font, nullptr) << name;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    AtlasManager::Clear();
    engine::AssetStore::SetCurrent(nullptr);
}

TEST(UITextTest, NumbersLineBreaksAndIds) {
    engine::Engine engine;
    auto* text = engine::GameObject::Create("Label")->AddComponent<UIText>();
    // The source text holds a backslash followed by the letter n, and SetNumText turns that pair
    // into a real line break. The next case shows that a lone backslash at the end stays as it is.
    text->SetNumText("a\\nb");
    EXPECT_EQ(text->GetText(), "a\nb");
    text->SetNumText(std::string("\\n\\n\\"));
    EXPECT_EQ(text->GetText(), "\n\n\\");
    // Setting a text by id records the id and leaves the visible text alone: the second argument
    // does not appear, and the earlier content remains.
    text->SetText("id_7", "ignored");
    EXPECT_EQ(text->curStrId, "id_7");
    EXPECT_EQ(text->GetText(), "\n\n\\");
    text->SetFormatText("id_8", std::vector<std::string>{"x"});
    EXPECT_EQ(text->curStrId, "id_8");
    engine::LogCapture log;
    // A font that cannot be found is logged but does not stop the number from being shown; the
    // text becomes "5" and the font stays null.
    text->SetNumText(5, true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can not get font = Avenir"));
    EXPECT_EQ(text->GetText(), "5");
    EXPECT_EQ(text->GetFont(), nullptr);
    text->SetEmpty();
    EXPECT_EQ(text->GetText(), "");

    // The scene helpers find it below a panel by path.
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    // The label moves below Item, which lies below the panel. The path given to FindText starts
    // under the panel and does not contain the panel's own name.
    text->GetTransform()->SetParent(engine::GameObject::Create("Item", panel->GetTransform())->GetTransform());
    EXPECT_EQ(HelperFunc::FindText<UIText>(panel, "Item/Label"), text);
    log.Clear();
    // Item exists but carries no UIText itself. The search does not go on to the label below it;
    // it gives null and logs the path.
    EXPECT_EQ(HelperFunc::FindText<UIText>(panel, "Item"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cann't find UIText, textName=Item "));
}

}  // namespace
