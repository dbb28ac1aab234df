// The packed store against the folder it was packed from, and archives that are damaged or hostile.
#include "TestPictures.h"
#include "support/TempDir.h"

#include "app/PackWriter.h"
#include "engine/assets/ArchiveSource.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/CheckAssets.h"
#include "engine/assets/FolderSource.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace engine;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using asset_test::Png;

std::string Wav(int frames) {
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    std::string s = "RIFF";
    u32(s, 36 + static_cast<uint32_t>(frames) * 2);
    s += "WAVEfmt ";
    u32(s, 16);
    u16(s, 1), u16(s, 1), u32(s, 8000), u32(s, 16000), u16(s, 2), u16(s, 16);
    s += "data";
    u32(s, static_cast<uint32_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) u16(s, static_cast<uint16_t>(i * 97));
    return s;
}

// A small store with a bit of everything the index tells apart: nested folders, look-alike folder
// names, a picture (kept as is in the archive) and a sound (deflated), a file the store does not
// index, a dot folder it skips, and two files answering one store path.
void WriteStore(const TempDir& dir, const std::string& under = "") {
    auto w = [&](const std::string& rel, const std::string& bytes) { dir.Write(under + rel, bytes); };
    w("Texts/b.txt", "bee");
    w("Texts/a.txt", "ay");
    w("Texts/Deeper/c.json", "{\"c\": 1}");
    w("Textsmore/d.txt", "not below Texts");
    w("UI/pic_1.png", Png(3, 2, 10));
    w("UI/Atlas/icons.png", Png(4, 4, 90));
    w("Sounds/click.wav", Wav(400));
    w("BallMats/Level1/Left_1.mat.json", R"({"shader": "Ball", "colors": {"_Color": "#FF0000"}})");
    w("Twice/x.txt", "the second");
    w("Twice/x.json", "{\"the\": \"first\"}");
    w("notes.md", "not an asset kind, but part of the folder");
    w(".cache/skipped.txt", "dot folders are not the store's");
}

class PackedStoreTest : public ::testing::Test {
protected:
    TempDir folder, out;
    std::string archive;
    void SetUp() override {
        WriteStore(folder);
        archive = (out.Path() / "store.pack").string();
        PackResult r = PackAssets(folder.Root(), archive);
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_TRUE(r.Written);
    }
};

std::vector<std::string> Describe(const AssetStore& store) {
    std::vector<std::string> lines;
    for (int k = 0; k <= static_cast<int>(AssetFileKind::Animation); ++k)
        for (const AssetFile* f : store.FilesOfKind(static_cast<AssetFileKind>(k)))
            lines.push_back(std::to_string(k) + " " + f->path + " " + f->fileName);
    return lines;
}

TEST_F(PackedStoreTest, FolderAndArchiveIndexTheSameFilesAndGiveTheSameBytes) {
    AssetStore fromFolder(folder.Root()), fromArchive(archive);
    ASSERT_TRUE(fromArchive.IsOpen());
    EXPECT_EQ(fromArchive.Source().Files(), fromFolder.Source().Files());
    EXPECT_EQ(Describe(fromArchive), Describe(fromFolder));
    EXPECT_EQ(fromArchive.Problems(), fromFolder.Problems()) << "the duplicate is named alike, the same file wins";
    ASSERT_EQ(fromFolder.Problems().size(), 1u);
    EXPECT_EQ(fromArchive.Load<TextAsset>("Twice/x")->Text(), "{\"the\": \"first\"}");
    for (const std::string& name : fromFolder.Source().Files()) {
        std::string a, b;
        ASSERT_TRUE(fromFolder.Source().Read(name, a));
        ASSERT_TRUE(fromArchive.Source().Read(name, b)) << name;
        EXPECT_EQ(a, b) << name;
    }
    EXPECT_FALSE(fromArchive.Source().Has(".cache/skipped.txt"));
}

TEST_F(PackedStoreTest, LoadAllGivesTheSameAssetsInTheSameOrder) {
    AssetStore fromFolder(folder.Root()), fromArchive(archive);
    auto texts = [](AssetStore& s, std::string_view below) {
        std::vector<std::string> seen;
        for (auto& t : s.LoadAll<TextAsset>(below)) seen.push_back(t->Path() + "=" + t->Text());
        return seen;
    };
    for (std::string_view below : {"", "Texts", "Texts/Deeper", "Textsmore", "Nowhere"})
        EXPECT_EQ(texts(fromArchive, below), texts(fromFolder, below)) << below;
    EXPECT_EQ(texts(fromArchive, "Texts"),
              (std::vector<std::string>{"Texts/Deeper/c={\"c\": 1}", "Texts/a=ay", "Texts/b=bee"}));

    auto a = fromArchive.LoadAll<Texture>(""), f = fromFolder.LoadAll<Texture>("");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(a.size(), f.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->Path(), f[i]->Path());
        EXPECT_EQ(a[i]->Pixels(), f[i]->Pixels());
    }
    auto clip = fromArchive.Load<AudioClip>("Sounds/click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Bytes(), fromFolder.Load<AudioClip>("Sounds/click")->Bytes());
}

// What the archive holds beside the files: sorted names, the zip epoch for every time, one mode,
// pictures kept as they are and everything else deflated.
TEST_F(PackedStoreTest, ArchiveIsSortedWithFixedTimesAndTheRightCompression) {
    std::string bytes = ReadAll(archive);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    ASSERT_NE(za, nullptr);
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st), 0);
        names.emplace_back(st.name);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        ASSERT_EQ(zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes), 0);
        EXPECT_EQ(attributes >> 16, 0100644u) << st.name;
        const bool png = names.back().ends_with(".png");
        EXPECT_EQ(st.comp_method, png ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << st.name;
    }
    zip_close(za);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.size(), 11u) << "every file but the dot folder's";
    // Every local and central header carries time 0 and date 1980-01-01 (libzip would hand the time
    // out converted to local time, so the raw fields are read).
    size_t headers = 0;
    for (size_t at = 0; (at = bytes.find("PK", at)) != std::string::npos; at += 2) {
        const bool local = bytes.compare(at, 4, "PK\x03\x04") == 0, central = bytes.compare(at, 4, "PK\x01\x02") == 0;
        if (!local && !central) continue;
        const size_t stamp = at + (local ? 10 : 12);
        EXPECT_EQ(bytes.substr(stamp, 4), std::string("\x00\x00\x21\x00", 4));
        ++headers;
    }
    EXPECT_EQ(headers, 22u);
}

TEST_F(PackedStoreTest, PackingAgainGivesTheSameBytesWhateverTheFilesTimes) {
    const std::string first = ReadAll(archive);
    const auto aged = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (auto& e : std::filesystem::recursive_directory_iterator(folder.Path()))
        if (e.is_regular_file()) std::filesystem::last_write_time(e.path(), aged);
    PackResult again = PackAssets(folder.Root(), archive);
    ASSERT_TRUE(again.Ok) << again.Error;
    EXPECT_FALSE(again.Written) << "unchanged bytes are not written again";
    EXPECT_EQ(ReadAll(archive), first);
    // A store packed from another folder with the same files in another creation order.
    TempDir other;
    WriteStore(other);
    const std::string elsewhere = (out.Path() / "other.pack").string();
    ASSERT_TRUE(PackAssets(other.Root(), elsewhere).Ok);
    EXPECT_EQ(ReadAll(elsewhere), first);

    folder.Write("Texts/a.txt", "changed");
    PackResult changed = PackAssets(folder.Root(), archive);
    ASSERT_TRUE(changed.Ok);
    EXPECT_TRUE(changed.Written);
    EXPECT_EQ(AssetStore(archive).Load<TextAsset>("Texts/a")->Text(), "changed");
}

TEST(PackAssetsTest, RefusesWhatWouldNotGiveAStore) {
    TempDir dir;
    dir.Write("store/a.txt", "a");
    std::filesystem::create_directories(dir.Path() / "empty");
    struct Case {
        std::string folder, archive, says;
    } cases[] = {
        {"store", "store/self.pack", "would lie inside the store folder"},
        {"store", "store/../store/deeper/self.pack", "would lie inside the store folder"},
        {"empty", "empty.pack", "holds no file"},
        {"nowhere", "nowhere.pack", "asset store folder not found"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        PackResult r = PackAssets((dir.Path() / c.folder).string(), (dir.Path() / c.archive).string());
        EXPECT_FALSE(r.Ok) << c.archive;
        EXPECT_NE(r.Error.find(c.says), std::string::npos) << r.Error;
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / c.archive)) << c.archive;
    }
}

// ---- damaged archives -------------------------------------------------------------------------

std::string GoodArchive() {
    TempDir folder, out;
    WriteStore(folder);
    const std::string path = (out.Path() / "good.pack").string();
    EXPECT_TRUE(PackAssets(folder.Root(), path).Ok);
    return ReadAll(path);
}

size_t EndOfDirectory(const std::string& b) { return b.rfind("PK\x05\x06"); }

struct Damage {
    const char* name;
    std::string (*apply)(const std::string&);
    const char* says;
};

const Damage kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }, "the file is empty"},
    {"a few bytes", [](const std::string& b) { return b.substr(0, 10); }, "too short"},
    {"cut in half", [](const std::string& b) { return b.substr(0, b.size() / 2); }, "Not a zip archive"},
    {"last byte cut", [](const std::string& b) { return b.substr(0, b.size() - 1); }, "cannot be read"},
    {"not a zip", [](const std::string& b) { return std::string(b.size(), 'x'); }, "Not a zip archive"},
    {"directory signature broken",
     [](const std::string& in) {
         std::string b = in;
         b[b.find("PK\x01\x02") + 2] = 9;
         return b;
     },
     "cannot be read"},
    {"directory offset past the end",
     [](const std::string& in) {
         std::string b = in;
         b[EndOfDirectory(b) + 19] = '\x7f';
         return b;
     },
     "cannot be read"},
    {"entry count too high",
     [](const std::string& in) {
         std::string b = in;
         b[EndOfDirectory(b) + 8] += 3;
         b[EndOfDirectory(b) + 10] += 3;
         return b;
     },
     "cannot be read"},
    {"local header broken",
     [](const std::string& in) {
         std::string b = in;
         b[b.find("PK\x03\x04", 100) + 1] = 'Q';
         return b;
     },
     "cannot be read"},
};

class DamagedArchiveTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedArchiveTest, IsOneErrorNamingTheArchiveAndAStoreThatIsNotOpen) {
    static const std::string good = GoodArchive();
    LogCapture log;
    AssetStore store(ArchiveSource::FromBytes("broken.pack", GetParam().apply(good)));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(store.FilesOfKind(AssetFileKind::Text).empty());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string& line = log.Entries().back().text;
    EXPECT_NE(line.find("asset archive broken.pack"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
    EXPECT_EQ(store.Problems(), std::vector<std::string>{line});
}

INSTANTIATE_TEST_SUITE_P(Archives, DamagedArchiveTest, ::testing::ValuesIn(kDamages), [](const auto& info) {
    std::string n;
    for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
});

TEST(DamagedArchiveFileTest, MissingArchiveIsNamed) {
    TempDir dir;
    const std::string path = (dir.Path() / "gone.pack").string();
    LogCapture log;
    AssetStore store(path);
    EXPECT_FALSE(store.IsOpen());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "asset archive " + path + " cannot be opened")) << log.Entries()[0].text;
    std::ostringstream out;
    EXPECT_EQ(CheckAssets(path, out), 2) << "as for a missing folder";
    EXPECT_NE(out.str().find("gone.pack"), std::string::npos);
}

// An entry whose bytes no longer match its CRC: the archive opens, that entry alone fails to read,
// with its name, and the check counts it.
TEST(DamagedArchiveFileTest, EntryFailingItsCrcIsNamedAndTheRestLoads) {
    TempDir folder, out;
    WriteStore(folder);
    const std::string path = (out.Path() / "crc.pack").string();
    ASSERT_TRUE(PackAssets(folder.Root(), path).Ok);
    std::string bytes = ReadAll(path);
    const std::string png = ReadAll(folder.Path() / "UI/pic_1.png");
    const size_t at = bytes.find(png);  // stored as is, so its bytes are there to find
    ASSERT_NE(at, std::string::npos);
    bytes[at + png.size() / 2] ^= 0x20;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    LogCapture log;
    AssetStore store(path);
    ASSERT_TRUE(store.IsOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the duplicate store path of the fixture";
    log.Clear();
    EXPECT_EQ(store.Load<Texture>("UI/pic_1"), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "asset archive " + path + ": entry UI/pic_1.png cannot be read: CRC error"))
        << log.Entries()[0].text;
    EXPECT_NE(store.Load<Texture>("UI/Atlas/icons"), nullptr);
    EXPECT_EQ(store.Load<TextAsset>("Texts/a")->Text(), "ay");

    std::ostringstream check;
    EXPECT_EQ(CheckAssets(path, check), 1);
    EXPECT_NE(check.str().find("entry UI/pic_1.png cannot be read: CRC error"), std::string::npos) << check.str();
}

// ---- hostile names ----------------------------------------------------------------------------

// An archive with one plain entry and one under the given name; a '*' in the name becomes a NUL
// byte, which libzip cannot be asked to write.
std::string ArchiveWith(const std::string& hostile) {
    TempDir dir;
    const std::string path = (dir.Path() / "h.zip").string();
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    static const char ok[] = "fine", bad[] = "evil";
    zip_file_add(za, "Texts/ok.txt", zip_source_buffer(za, ok, 4, 0), 0);
    zip_file_add(za, hostile.c_str(), zip_source_buffer(za, bad, 4, 0), 0);
    zip_close(za);
    std::string bytes = ReadAll(path);
    if (const size_t star = hostile.find('*'); star != std::string::npos)
        for (size_t at = 0; (at = bytes.find(hostile, at)) != std::string::npos; at += hostile.size()) bytes[at + star] = '\0';
    return bytes;
}

struct Hostile {
    const char* name;
    const char* shown;  // as the error line prints it
    const char* says;
};

const Hostile kHostile[] = {
    {"../outside.txt", "../outside.txt", "'..'"},
    {"Texts/../../outside.txt", "Texts/../../outside.txt", "'..'"},
    {"Texts/..", "Texts/..", "'..'"},
    {"/etc/outside.txt", "/etc/outside.txt", "absolute path"},
    {"C:/outside.txt", "C:/outside.txt", "drive letter"},
    {"Texts\\..\\..\\outside.txt", "Texts\\..\\..\\outside.txt", "backslash"},
    {"Texts/evil.txt*.png", "Texts/evil.txt\\x00.png", "NUL byte"},
    {"Texts//evil.txt", "Texts//evil.txt", "empty or '.' part"},
    {"./Texts/evil.txt", "./Texts/evil.txt", "empty or '.' part"},
    {"../", "../", "'..'"},
};

class HostileNameTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileNameTest, EntryIsRefusedByNameAndTheRestIsKept) {
    LogCapture log;
    AssetStore store(ArchiveSource::FromBytes("h.zip", ArchiveWith(GetParam().name)));
    ASSERT_TRUE(store.IsOpen());
    EXPECT_EQ(store.Source().Files(), std::vector<std::string>{"Texts/ok.txt"});
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string line = log.Entries()[0].text;
    EXPECT_NE(line.find(std::string("asset archive h.zip: entry \"") + GetParam().shown + "\" is refused"), std::string::npos)
        << line;
    EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
    EXPECT_EQ(store.Problems(), std::vector<std::string>{line});
    EXPECT_EQ(store.Load<TextAsset>("Texts/ok")->Text(), "fine");
    EXPECT_TRUE(store.LoadAll<TextAsset>("..").empty());
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- store paths ------------------------------------------------------------------------------

// A file beside the store folder: no store path of either source reaches it, nor does a source read.
TEST(StorePathTest, NoPathReachesOutsideTheStore) {
    TempDir dir;
    WriteStore(dir, "store/");
    dir.Write("outside.txt", "secret");
    dir.Write("outside.json", "{\"secret\": 1}");
    const std::string archive = (dir.Path() / "store.pack").string();
    ASSERT_TRUE(PackAssets((dir.Path() / "store").string(), archive).Ok);
    for (const std::string& root : {(dir.Path() / "store").string(), archive}) {
        AssetStore store(root);
        for (std::string_view path : {"../outside", "/../outside", "Texts/../../outside", "./../outside", "..//outside",
                                      "Texts/../a", "../store/Texts/a"}) {
            LogCapture log;
            EXPECT_EQ(store.Find(path), nullptr) << root << " " << path;
            EXPECT_EQ(store.Load<TextAsset>(path), nullptr) << root << " " << path;
            EXPECT_EQ(log.Count(LogLevel::Info), 0u);
        }
        EXPECT_TRUE(store.LoadAll<TextAsset>("..").empty());
        EXPECT_TRUE(store.LoadAll<TextAsset>("../store").empty());
        LogCapture log;
        std::string bytes;
        EXPECT_FALSE(store.Source().Read("../outside.txt", bytes)) << root;
        EXPECT_FALSE(store.Source().Read("Texts/../../outside.txt", bytes)) << root;
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    }
}

}  // namespace
