#include "engine/assets/AssetStore.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetSource.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataRecord.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/PhysicMaterial.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Not owned: whoever created the store keeps it alive, and its destructor clears this pointer.
AssetStore* g_current = nullptr;

struct LoaderEntry {
    std::type_index type;
    AssetStore::Loader loader;
};

// Built on first use, so a registration made during static initialisation still finds a complete
// table. Order matters within a kind: the first entry is the default type, which makes Texture the
// default for an image and Sprite the alternative.
std::map<AssetFileKind, std::vector<LoaderEntry>>& LoaderTable() {
    static std::map<AssetFileKind, std::vector<LoaderEntry>> table = [] {
        std::map<AssetFileKind, std::vector<LoaderEntry>> t;
        auto add = [&t](AssetFileKind k, std::type_index type, AssetStore::Loader l) { t[k].push_back({type, l}); };
        add(AssetFileKind::Text, typeid(TextAsset), &TextAsset::LoadFrom);
        add(AssetFileKind::Image, typeid(Texture), &Texture::LoadFrom);
        add(AssetFileKind::Image, typeid(Sprite), &Sprite::LoadWholeTexture);
        add(AssetFileKind::Sprite, typeid(Sprite), &Sprite::LoadFrom);
        add(AssetFileKind::Material, typeid(Material), &Material::LoadFrom);
        add(AssetFileKind::Mesh, typeid(Mesh), &Mesh::LoadFrom);
        add(AssetFileKind::PhysicMaterial, typeid(PhysicMaterial), &PhysicMaterial::LoadFrom);
        add(AssetFileKind::Audio, typeid(AudioClip), &AudioClip::LoadFrom);
        add(AssetFileKind::Font, typeid(Font), &Font::LoadFrom);
        add(AssetFileKind::Template, typeid(Template), &Template::LoadFrom);
        add(AssetFileKind::Record, typeid(DataRecord), &DataRecord::LoadFrom);
        // Every JSON file can also be read as its text.
        for (auto k : {AssetFileKind::Sprite, AssetFileKind::Material, AssetFileKind::Mesh, AssetFileKind::PhysicMaterial,
                       AssetFileKind::Template, AssetFileKind::Scene, AssetFileKind::Record})
            add(k, typeid(TextAsset), &TextAsset::LoadFrom);
        // The text loader comes last for these kinds, so a material still loads as Material by
        // default. A scene has no other entry here, which makes TextAsset its default, and an
        // animation cannot be loaded until a loader is registered.
        return t;
    }();
    return table;
}

// Only s is folded to lower case, so the suffix must be given in lower case: "Logo.PNG" ends with
// ".png".
bool EndsWith(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char a = s[s.size() - suffix.size() + i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != suffix[i]) return false;
    }
    return true;
}

// Longest endings first, so "x.mat.json" is a material and not plain JSON text.
struct Ending {
    std::string_view text;
    AssetFileKind kind;
};
constexpr Ending kEndings[] = {
    {".template.json", AssetFileKind::Template},
    {".physmat.json", AssetFileKind::PhysicMaterial},
    {".record.json", AssetFileKind::Record},
    {".sprite.json", AssetFileKind::Sprite},
    {".anim.json", AssetFileKind::Animation},
    {".scene.json", AssetFileKind::Scene},
    {".mesh.json", AssetFileKind::Mesh},
    {".mat.json", AssetFileKind::Material},
    {".json", AssetFileKind::Text},
    {".txt", AssetFileKind::Text},
    {".csv", AssetFileKind::Text},
    {".xml", AssetFileKind::Text},
    {".frag", AssetFileKind::Text},
    {".png", AssetFileKind::Image},
    {".jpg", AssetFileKind::Image},
    {".jpeg", AssetFileKind::Image},
    {".wav", AssetFileKind::Audio},
    {".ogg", AssetFileKind::Audio},
    {".ttf", AssetFileKind::Font},
    {".otf", AssetFileKind::Font},
};

// Strips slashes at both ends, so "/ui/icons/" becomes "ui/icons" and "/" becomes empty. Letter
// case and inner slashes stay as they are.
std::string NormalisePath(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

}  // namespace

AssetStore::AssetStore(const std::string& root) : AssetStore(AssetSource::Open(root)) {}

AssetStore::AssetStore(std::unique_ptr<AssetSource> source) : _source(std::move(source)), _root(_source->Location()) {
    Index();
    if (const AssetFile* f = Find("ProjectSettings"); f && f->fileName == "ProjectSettings.json") {
        std::string text;
        if (ReadFile(*f, text)) _settings = ProjectSettings::Parse(text, f->fileName, &_problems);
    }
}

AssetStore::~AssetStore() {
    // A store that has already been replaced as the current one leaves its successor in place.
    if (g_current == this) g_current = nullptr;
}

bool AssetStore::IsOpen() const { return _source->IsOpen(); }

AssetStore* AssetStore::Current() { return g_current; }
void AssetStore::SetCurrent(AssetStore* store) {
    g_current = store;
    // Clearing the store also puts the project settings back to their defaults.
    ProjectSettings::SetCurrent(store ? store->_settings : ProjectSettings());
}

// A given path and the environment variable are returned without checking that they exist; the
// folder beside the executable must exist to be chosen. An empty variable counts as unset, and the
// last resort is relative to the working directory.
std::string AssetStore::LocateRoot(const std::string& given, const std::string& executablePath) {
    if (!given.empty()) return given;
    std::error_code ec;
    if (!executablePath.empty()) {
        fs::path beside = fs::path(executablePath).parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    if (const char* env = std::getenv("GLUESORT_ASSETS"); env && *env) return env;
    return "assets";
}

void AssetStore::RegisterLoader(AssetFileKind kind, std::type_index type, Loader loader) {
    auto& list = LoaderTable()[kind];
    for (auto& e : list)
        if (e.type == type) {
            // Replacing in place keeps the entry's position, so registering a default type again
            // leaves it the default. Assets already cached are not loaded anew.
            e.loader = loader;
            return;
        }
    list.push_back({type, loader});
}

bool AssetStore::CanLoad(AssetFileKind kind, std::type_index type) {
    auto it = LoaderTable().find(kind);
    if (it == LoaderTable().end() || it->second.empty()) return false;
    // typeid(Asset) stands for the default type, so one loader of any type is enough.
    if (type == typeid(Asset)) return true;
    for (auto& e : it->second)
        if (e.type == type) return true;
    return false;
}

void AssetStore::Index() {
    if (!_source->IsOpen()) {
        _problems.push_back(_source->OpenError());
        return;
    }
    _problems = _source->Problems();
    std::vector<AssetFile> found;
    for (const std::string& rel : _source->Files()) {
        for (const Ending& e : kEndings) {
            if (!EndsWith(rel, e.text) || rel.size() == e.text.size()) continue;
            found.push_back({rel.substr(0, rel.size() - e.text.size()), rel, e.kind});
            break;
        }
    }
    // Sources list by file name, whatever order the folder walk or the archive had, so "the first of
    // two" is the same file from either.
    for (auto& f : found) {
        auto [it, inserted] = _files.try_emplace(f.path, f);
        if (!inserted) {
            _problems.push_back(fmt::format("two asset files answer the path \"{}\": {} and {}; {} is used", f.path,
                                            it->second.fileName, f.fileName, it->second.fileName));
            Log::Error("{}", _problems.back());
            continue;
        }
        if (f.kind == AssetFileKind::Scene) {
            auto slash = f.path.rfind('/');
            std::string name = slash == std::string::npos ? f.path : f.path.substr(slash + 1);
            auto [sit, sceneInserted] = _scenes.try_emplace(name, f.path);
            if (!sceneInserted) {
                _problems.push_back(fmt::format("two scene files have the name \"{}\": {} and {}; {} is used", name,
                                                _files.at(sit->second).fileName, f.fileName, _files.at(sit->second).fileName));
                Log::Error("{}", _problems.back());
            }
        }
    }
}

const AssetFile* AssetStore::Find(std::string_view path) const {
    // The result points into a map that does not change after indexing, so it stays valid as long
    // as the store. The loop check relies on this when it compares file pointers.
    auto it = _files.find(NormalisePath(path));
    return it == _files.end() ? nullptr : &it->second;
}

const AssetFile* AssetStore::FindScene(std::string_view sceneName) const {
    auto it = _scenes.find(sceneName);
    return it == _scenes.end() ? nullptr : Find(it->second);
}

std::vector<const AssetFile*> AssetStore::FilesOfKind(AssetFileKind kind) const {
    std::vector<const AssetFile*> out;
    for (auto& [path, f] : _files)
        if (f.kind == kind) out.push_back(&f);
    return out;
}

bool AssetStore::ReadFile(const AssetFile& file, std::string& out) const { return _source->Read(file.fileName, out); }

namespace {
// The loader a type asks for: the kind's default for typeid(Asset), else the one registered for it.
const LoaderEntry* EntryFor(AssetFileKind kind, std::type_index type) {
    auto it = LoaderTable().find(kind);
    if (it == LoaderTable().end() || it->second.empty()) return nullptr;
    if (type == typeid(Asset)) return &it->second.front();
    const LoaderEntry* entry = nullptr;
    for (auto& e : it->second)
        if (e.type == type) entry = &e;
    // The entry lies in a vector that RegisterLoader may grow, so use it at once and do not keep
    // it.
    return entry;
}
}  // namespace

std::shared_ptr<Asset> AssetStore::LoadFile(const AssetFile& file, std::type_index type) {
    const LoaderEntry* entry = EntryFor(file.kind, type);
    if (!entry) return nullptr;
    // The default type and its own name share one cache entry, so both loads give the same object.
    auto key = std::make_pair(file.path, entry->type);
    // A hit may be null: a file that failed before is not read again, and its error is not logged
    // a second time.
    if (auto c = _cache.find(key); c != _cache.end()) return c->second;
    const std::pair<const AssetFile*, std::type_index> loading(&file, entry->type);
    // A reference back into a load under way gets nothing; the one who asked reports the loop.
    if (std::find(_loading.begin(), _loading.end(), loading) != _loading.end()) return nullptr;
    _loading.push_back(loading);
    // The loader may load other assets through this store. Those inner loads pop their own entries
    // before returning, so the pop below removes this one.
    std::shared_ptr<Asset> asset = entry->loader(*this, file);
    _loading.pop_back();
    if (asset) asset->SetPath(file.path);
    // The cache holds a strong reference that is never dropped, so an asset lives at least as long
    // as the store.
    _cache.emplace(key, asset);
    return asset;
}

std::string AssetStore::LoopError(std::string_view path, std::type_index type) const {
    const AssetFile* file = Find(path);
    const LoaderEntry* entry = file ? EntryFor(file->kind, type) : nullptr;
    if (!entry) return {};
    // Works only while the load is under way, so a loader must ask before it returns. The type is
    // resolved through EntryFor, as in LoadFile, so that the default type matches its own name.
    auto at = std::find(_loading.begin(), _loading.end(), std::make_pair(file, entry->type));
    if (at == _loading.end()) return {};
    std::string chain;
    // The chain starts at the file referred to, not at the outermost load: with X, A and B
    // loading, a reference to A reads "A -> B -> A".
    for (auto it = at; it != _loading.end(); ++it) chain += it->first->fileName + " -> ";
    return fmt::format("\"{}\" refers back into its own load ({}{}); the field stays empty", path, chain, file->fileName);
}

std::shared_ptr<Asset> AssetStore::Load(std::string_view path) { return LoadTyped(path, typeid(Asset)); }

std::shared_ptr<Asset> AssetStore::LoadTyped(std::string_view path, std::type_index type) {
    const AssetFile* file = Find(path);
    if (!file) return nullptr;
    return LoadFile(*file, type);
}

std::vector<std::shared_ptr<Asset>> AssetStore::LoadAllTyped(std::string_view folder, std::type_index type) {
    std::string prefix = NormalisePath(folder);
    // The slash keeps "ui" from matching "uikit/logo". An empty prefix stays empty and takes in
    // the whole store.
    if (!prefix.empty()) prefix += '/';
    std::vector<std::shared_ptr<Asset>> out;
    // _files is ordered by path, so the result is too.
    for (auto it = _files.lower_bound(prefix); it != _files.end(); ++it) {
        // Paths sharing a prefix are neighbours in the ordered map, so the first mismatch ends the
        // folder.
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        if (!CanLoad(it->second.kind, type)) continue;
        // Files that fail to load are left out, so the list holds no nulls.
        if (auto a = LoadFile(it->second, type)) out.push_back(std::move(a));
    }
    return out;
}

void AssetStore::DecodeAhead(std::string_view path) {
    const AssetFile* file = Find(path);
    if (!file || !WorkerPool::Shared().HasWorkers()) return;
    if (file->kind == AssetFileKind::Image) {
        DecodePictureAhead(*file);
        return;
    }
    if (file->kind != AssetFileKind::Material) return;
    // Read here as its load will read it; a file that cannot be read or parsed is left to it.
    if (_cache.count(std::make_pair(file->path, std::type_index(typeid(Material)))) > 0) return;
    std::string text, error;
    nlohmann::json doc;
    if (_source->Read(file->fileName, text) && ParseJsonWithComments(text, doc, error)) DecodePicturesNamedIn(doc);
}

void AssetStore::DecodePictureAhead(const AssetFile& file) {
    if (_cache.count(std::make_pair(file.path, std::type_index(typeid(Texture)))) > 0) return;
    if (_decodingAhead.find(file.path) != _decodingAhead.end()) return;
    // The source is read here, on the store's own thread; the worker gets the bytes alone. A file
    // that cannot be read is left to its load, which says so.
    std::string bytes;
    if (!_source->Read(file.fileName, bytes)) return;
    _decodingAhead.emplace(file.path, WorkerPool::Shared().Run([bytes = std::move(bytes)] {
        DecodedPicture out;
        auto texture = std::make_shared<Texture>();
        if (Texture::Decode(bytes, *texture, &out.why)) out.texture = std::move(texture);
        return out;
    }));
}

void AssetStore::DecodePicturesNamedIn(const nlohmann::json& doc) {
    if (!WorkerPool::Shared().HasWorkers()) return;
    // Depth-first over an explicit stack: a document may nest deeper than a call stack should.
    std::vector<const nlohmann::json*> todo{&doc};
    while (!todo.empty()) {
        const nlohmann::json& j = *todo.back();
        todo.pop_back();
        if (j.is_string()) {
            const auto& text = j.get_ref<const std::string&>();
            if (const AssetFile* file = Find(text); file && file->kind == AssetFileKind::Image) DecodePictureAhead(*file);
        } else if (j.is_structured()) {
            for (const auto& v : j) todo.push_back(&v);
        }
    }
}

std::optional<AssetStore::DecodedPicture> AssetStore::TakeDecodedAhead(const AssetFile& file) {
    auto it = _decodingAhead.find(file.path);
    if (it == _decodingAhead.end()) return std::nullopt;
    std::future<DecodedPicture> decoding = std::move(it->second);
    _decodingAhead.erase(it);
    return decoding.get();
}

AssetRequestPtr AssetStore::LoadAsyncTyped(std::string_view path, std::type_index type) {
    auto request = std::make_shared<AssetRequest>();
    request->_path = std::string(path);
    request->_type = type;
    // Without an engine the frame stays 0, so CompletePendingBefore takes the request at any frame
    // from 1 on.
    if (Engine* engine = Engine::CurrentOrNull()) request->_frame = engine->Clock().frameCount;
    _pending.push_back(request);
    return request;
}

void AssetStore::CompletePending() {
    // Requests made by the callbacks below wait for the next call, which keeps "a later frame" true.
    auto batch = std::move(_pending);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before callbacks
    // add to it.
    _pending.clear();
    for (auto& r : batch) {
        // The asset is set before Finish so that callbacks can read it. A request that found
        // nothing finishes too, with null.
        r->_asset = LoadTyped(r->_path, r->_type);
        r->Finish();
    }
}

void AssetStore::CompletePendingBefore(uint64_t frame) {
    std::vector<AssetRequestPtr> due, waiting;
    // Called with frame 10, this completes a request from frame 9 and leaves one from frame 10
    // waiting. Both lists keep the order of the requests.
    for (auto& r : _pending) (r->_frame < frame ? due : waiting).push_back(std::move(r));
    // Requests made by the callbacks below join the waiting ones, after them.
    _pending = std::move(waiting);
    // Walks a local list, because a callback may add to _pending and invalidate iterators into it.
    for (auto& r : due) {
        r->_asset = LoadTyped(r->_path, r->_type);
        r->Finish();
    }
}

}  // namespace engine
