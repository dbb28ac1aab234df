#include "TestComponents.h"
#include "support/TempDir.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/CheckAssets.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace engine;
using namespace assettest;

namespace {

std::string Linker(const std::string& name, const std::string& field, const std::string& value) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Link", ")" + field + "\": " + value + "}]}";
}
std::string RecordTo(const std::string& path) {
    return R"({"type": "assettest::LinkRow", "value": {"next": ")" + path + "\"}}";
}

// What a loaded link names next: a template's Link (its next, else its first of more) or a record's next.
std::shared_ptr<Asset> Follow(const std::shared_ptr<Asset>& asset) {
    if (auto t = std::dynamic_pointer_cast<Template>(asset)) {
        const Link* link = t->Root()->GetComponent<Link>();
        if (link->next) return link->next;
        // When the loop closes in a list, both a list without elements and a first element that is
        // null come back as null, so the caller need not know which one the store leaves.
        return link->more.empty() ? nullptr : link->more[0];
    }
    // The records written here all hold a LinkRow, so the result of Get is used without a check.
    if (auto r = std::dynamic_pointer_cast<DataRecord>(asset)) return r->Get<LinkRow>()->next;
    return nullptr;
}

struct LoopCase {
    const char* name;
    // Maps each file name, with its extension, to its text; load below names a file without the
    // extension.
    std::map<std::string, std::string> files;
    const char* load;
    std::string error;  // the one error line, from its start
    int links;          // references that resolve before the one that closes the loop stays empty
};

class ReferenceLoopTest : public ::testing::TestWithParam<LoopCase> {};

// A file that refers back into a load under way (itself, or a file that is loading it) gets one error
// naming the loop; the field stays empty, everything else loads, and nothing loads twice.
TEST_P(ReferenceLoopTest, OneErrorNamesTheLoopAndTheFieldStaysEmpty) {
    TempDir dir;
    for (const auto& [name, text] : GetParam().files) dir.Write(name, text);
    // The capture starts before the first load, so the count further down covers everything that
    // the load logs.
    AssetStore store(dir.Root());
    LogCapture log;
    std::shared_ptr<Asset> first = store.Load(GetParam().load);
    ASSERT_TRUE(first);
    // The message is built when the count is not 1, which includes no errors at all, so the first
    // entry is read only if there is one.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    EXPECT_EQ(log.Entries()[0].text, GetParam().error);

    std::shared_ptr<Asset> at = first;
    // Each step must reach an asset, which shows that the error emptied only the closing
    // reference. With A -> B -> A and links 1, one step reaches B and the next must give null.
    for (int i = 0; i < GetParam().links; ++i) {
        at = Follow(at);
        ASSERT_TRUE(at) << "link " << i;
    }
    EXPECT_EQ(Follow(at), nullptr);
    EXPECT_EQ(store.Load(GetParam().load), first) << "the finished load is cached";
    // Visits every file in the directory. A file that was read a second time would meet the loop
    // again and log a second error.
    store.LoadAll<Asset>("");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "every file of the loop loaded once";
}

// The error belongs to the file holding the closing reference, and its chain begins at the file
// referred back to. So in BelowTheFirst, where A leads to B, B to C and C back to B, the chain
// starts at B and leaves out A, although A was loaded first. Its two links are A to B and B to C.
INSTANTIATE_TEST_SUITE_P(
    Loops, ReferenceLoopTest,
    ::testing::Values(
        LoopCase{"ItsOwnTemplate",
                 {{"Loop/A.template.json", Linker("A", "next", "\"Loop/A\"")}},
                 "Loop/A",
                 "Loop/A.template.json: object 'A': component 'assettest::Link': field 'next': \"Loop/A\" refers back into "
                 "its own load (Loop/A.template.json -> Loop/A.template.json); the field stays empty",
                 0},
        LoopCase{"ParentChildParent",
                 {{"Loop/A.template.json", Linker("A", "next", "\"Loop/B\"")},
                  {"Loop/B.template.json", Linker("B", "next", "\"Loop/A\"")}},
                 "Loop/A",
                 "Loop/B.template.json: object 'B': component 'assettest::Link': field 'next': \"Loop/A\" refers back into "
                 "its own load (Loop/A.template.json -> Loop/B.template.json -> Loop/A.template.json); the field stays empty",
                 1},
        LoopCase{"ThreeThroughLists",
                 {{"Loop/A.template.json", Linker("A", "more", "[\"Loop/B\"]")},
                  {"Loop/B.template.json", Linker("B", "next", "\"Loop/C\"")},
                  {"Loop/C.template.json", Linker("C", "more", "[\"Loop/A\"]")}},
                 "Loop/A",
                 "Loop/C.template.json: object 'C': component 'assettest::Link': field 'more[0]': \"Loop/A\" refers back "
                 "into its own load (Loop/A.template.json -> Loop/B.template.json -> Loop/C.template.json -> "
                 "Loop/A.template.json); the field stays empty",
                 2},
        LoopCase{"BelowTheFirst",
                 {{"Loop/A.template.json", Linker("A", "next", "\"Loop/B\"")},
                  {"Loop/B.template.json", Linker("B", "next", "\"Loop/C\"")},
                  {"Loop/C.template.json", Linker("C", "next", "\"Loop/B\"")}},
                 "Loop/A",
                 "Loop/C.template.json: object 'C': component 'assettest::Link': field 'next': \"Loop/B\" refers back into "
                 "its own load (Loop/B.template.json -> Loop/C.template.json -> Loop/B.template.json); the field stays empty",
                 2},
        LoopCase{"Records",
                 {{"Loop/r1.record.json", RecordTo("Loop/r2")}, {"Loop/r2.record.json", RecordTo("Loop/r1")}},
                 "Loop/r1",
                 "Loop/r2.record.json: field 'next': \"Loop/r1\" refers back into its own load (Loop/r1.record.json -> "
                 "Loop/r2.record.json -> Loop/r1.record.json); the field stays empty",
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The check loads scenes first and every file after: the loop is still one line, whichever file starts it.
TEST(ReferenceLoopCheckTest, CheckAssetsGivesTheLoopOneLine) {
    TempDir dir;
    dir.Write("Scenes/Main.scene.json",
              R"({"objects": [{"name": "Root", "components": [{"type": "Link", "next": "Loop/B"}]}]})");
    dir.Write("Loop/A.template.json", Linker("A", "next", "\"Loop/B\""));
    dir.Write("Loop/B.template.json", Linker("B", "next", "\"Loop/A\""));
    std::ostringstream out;
    EXPECT_EQ(CheckAssets(dir.Root(), out), 1);
    EXPECT_EQ(out.str(),
              "Loop/A.template.json: object 'A': component 'assettest::Link': field 'next': \"Loop/B\" refers back into "
              "its own load (Loop/B.template.json -> Loop/A.template.json -> Loop/B.template.json); the field stays empty\n");
}

}  // namespace
