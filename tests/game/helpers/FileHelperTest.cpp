#include "game/helpers/FileHelper.h"

#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using engine::LogLevel;

struct Score {
    std::string Name;
    int Level = 0;
};
// The JSON library finds this by argument-dependent lookup, so it must stay in the same namespace
// as Score.
void to_json(nlohmann::json& j, const Score& s) { j = {{"Name", s.Name}, {"Level", s.Level}}; }

class FileHelperTest : public ::testing::Test {
protected:
    std::string At(const std::string& rel) const { return (dir.Path() / rel).string(); }
    TempDir dir;
};

TEST_F(FileHelperTest, WritesAppendsAndReadsBack) {
    std::string file = At("save.txt");
    FileHelper::WriteTextToPath(file, "first\r\nsecond");
    // The escaped bytes are one UTF-8 character, which must come back byte for byte, as must the
    // "\r\n" written before it.
    FileHelper::AppendText(file, "\nthird \xE7\x90\x83");
    EXPECT_EQ(FileHelper::ReadText(file), "first\r\nsecond\nthird \xE7\x90\x83");
    // Both "\r\n" and "\n" end a line, and neither is left in the result.
    EXPECT_EQ(FileHelper::ReadAllLineText(file), (std::vector<std::string>{"first", "second", "third \xE7\x90\x83"}));
    FileHelper::WriteTextToPath(file, "replaced");
    EXPECT_EQ(FileHelper::ReadText(file), "replaced");

    // A zero, a byte above 0x7F and a newline would reveal a writer that stops at a terminator or
    // translates text.
    const std::vector<uint8_t> bytes{0, 1, 0xFF, '\n'};
    FileHelper::WriteAllBytesToPath(At("data.bin"), &bytes);
    EXPECT_EQ(FileHelper::ReadBytes(At("data.bin")), bytes);
    EXPECT_TRUE(FileHelper::EnsureFlie(At("data.bin")));
    FileHelper::DeleteFile(At("data.bin"));
    EXPECT_FALSE(FileHelper::EnsureFlie(At("data.bin")));

    // The All-writers make the missing folders first.
    FileHelper::WriteAllLines(At("deep/er/lines.txt"), {"a", "", "b"});
    // Every line gets its own "\n", the last one too, and an empty entry becomes an empty line.
    EXPECT_EQ(FileHelper::ReadText(At("deep/er/lines.txt")), "a\n\nb\n");
    FileHelper::WriteAllText(At("deep/text.txt"), "t");
    FileHelper::WriteAllBytes(At("deep2/b.bin"), bytes);
    EXPECT_EQ(FileHelper::ReadBytes(At("deep2/b.bin")), bytes);
    EXPECT_FALSE(FileHelper::EnsureFlie(At("deep")));  // a folder is not a file

    FileHelper::EnsureDir(At("made/one"));
    EXPECT_TRUE(std::filesystem::is_directory(At("made/one")));
    // Clearing removes the folder itself along with what is in it.
    FileHelper::ClearDir(At("deep"));
    EXPECT_FALSE(std::filesystem::exists(At("deep")));
    FileHelper::ClearDir(At("never-was"));  // absent folders are fine
}

TEST_F(FileHelperTest, EmptyPathsLogTheirMessagesAndDoNothing) {
    struct Case {
        std::function<void()> call;
        LogLevel level;
        const char* message;
    };
    std::vector<Case> cases = {
        {[] { FileHelper::WriteTextToPath("", "x"); }, LogLevel::Warning, "Filepath is null!"},
        {[] { FileHelper::AppendText("", "x"); }, LogLevel::Warning, "Filepath is null!"},
        {[] { FileHelper::WriteAllBytesToPath("", nullptr); }, LogLevel::Warning, "Filepath is null or empty!"},
        {[this] { FileHelper::WriteAllBytesToPath(At("b"), nullptr); }, LogLevel::Error,
         "WriteAllBytesToPath data can not be null!"},
        {[] { EXPECT_EQ(FileHelper::ReadText(""), ""); }, LogLevel::Warning, "Filepath is null!"},
        {[] { EXPECT_FALSE(FileHelper::ReadAllLineText("")); }, LogLevel::Warning, "Filepath is null!"},
        {[] { EXPECT_FALSE(FileHelper::ReadBytes("")); }, LogLevel::Warning, "Filepath is null!"},
        {[] { FileHelper::ClearDir(""); }, LogLevel::Warning, "dirPath is null!"},
        {[] { FileHelper::EnsureDir(""); }, LogLevel::Warning, "dirPath is null!"},
        {[] { FileHelper::DeleteFile(""); }, LogLevel::Warning, "filePath is null!"},
        {[] { EXPECT_EQ(FileHelper::GetDirNameByAssetPath(""), ""); }, LogLevel::Error,
         "FileHelper GetDirNameByAssetPath assetPath is null or empty! "},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        c.call();
        ASSERT_EQ(log.Entries().size(), 1u) << c.message;
        EXPECT_EQ(log.Entries()[0].level, c.level);
        EXPECT_EQ(log.Entries()[0].text, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(At("b")));
    EXPECT_FALSE(FileHelper::EnsureFlie(""));
}

TEST_F(FileHelperTest, APathThatClimbsOutOfItsFolderIsRefused) {
    dir.Write("inside/keep.txt", "keep");
    dir.Write("outside.txt", "outside");
    // This path enters a folder before leaving it, so it does not rise above its start. By
    // contrast, "a/../../escape.txt" goes one down and two up, ending one level above.
    std::string sibling = At("inside/../outside.txt");  // stays below the text's first folder
    engine::LogCapture log;
    FileHelper::WriteTextToPath("../escape.txt", "x");
    FileHelper::WriteAllText("a/../../escape.txt", "x");
    FileHelper::ClearDir("inside/../..");
    // A refused read gives an empty string, unlike a missing file, which throws.
    EXPECT_EQ(FileHelper::ReadText("../../etc/passwd"), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "FileHelper refuses a path that climbs out of its folder: ../escape.txt"));
    EXPECT_FALSE(std::filesystem::exists("../escape.txt"));
    EXPECT_EQ(FileHelper::ReadText(sibling), "outside");
}

TEST_F(FileHelperTest, MissingFilesAndMalformedJsonReachTheCaller) {
    EXPECT_THROW(FileHelper::ReadText(At("absent.txt")), std::runtime_error);
    // This writer does not create missing folders, unlike the All-writers, so the absent parent
    // makes it throw.
    EXPECT_THROW(FileHelper::WriteTextToPath(At("no/such/folder/x.txt"), "x"), std::runtime_error);
    dir.Write("bad.json", "[{\"Name\": ");
    // Text that is not valid JSON surfaces as the library's own exception. Valid JSON of the wrong
    // shape gives a runtime_error instead: an object where GetObjData wants an array, or an array
    // where GetListData wants an object.
    EXPECT_THROW(FileHelper::GetObjData(At("bad.json")), nlohmann::json::exception);
    dir.Write("object.json", "{\"a\": 1}");
    EXPECT_THROW(FileHelper::GetObjData(At("object.json")), std::runtime_error);
    dir.Write("array.json", "[1]");
    EXPECT_THROW(FileHelper::GetListData(At("array.json")), std::runtime_error);
}

TEST_F(FileHelperTest, ObjectsRoundTripAsJsonText) {
    std::vector<Score> scores{{"Ann", 3}, {"\xE7\x90\x83", 12}};
    FileHelper::SaveData(At("scores.json"), scores);
    std::vector<nlohmann::json> back = FileHelper::GetObjData(At("scores.json"));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]["Name"], "\xE7\x90\x83");
    EXPECT_EQ(back[1]["Level"], 12);

    FileHelper::SaveData(At("map.json"), std::map<std::string, int>{{"KeyLevel", 4}, {"KeyCoin", 90}});
    auto map = FileHelper::GetListData(At("map.json"));
    EXPECT_EQ(map.at("KeyCoin"), 90);

    // The cast gives the null a pointer type for SaveData. The result is an existing but empty
    // file, since reading an absent one would throw.
    FileHelper::SaveData(At("null.json"), static_cast<const nlohmann::json*>(nullptr));
    EXPECT_EQ(FileHelper::ReadText(At("null.json")), "");

    engine::LogCapture log;
    FileHelper::AppedData(At("log.json"), Score{"Bo", 1});
    FileHelper::AppedData(At("log.json"), Score{"Cy", 2});
    // Appended objects stand back to back with no separator, so the file as a whole is no longer
    // one JSON document. The keys come out sorted, Level before Name, whatever order to_json lists
    // them in.
    EXPECT_EQ(FileHelper::ReadText(At("log.json")), R"({"Level":1,"Name":"Bo"}{"Level":2,"Name":"Cy"})");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Score"));
}

TEST(FileHelperNames, FolderOfAnAssetPath) {
    // The result is the last folder before the file name, not the whole directory path, and it is
    // empty when the path has no folder.
    EXPECT_EQ(FileHelper::GetDirNameByAssetPath("Assets/UI/Atlas/main.png"), "Atlas");
    EXPECT_EQ(FileHelper::GetDirNameByAssetPath("UI/main"), "UI");
    EXPECT_EQ(FileHelper::GetDirNameByAssetPath("main.png"), "");
}

}  // namespace
