#pragma once
#include "engine/assets/ProjectSettings.h"
#include "engine/core/Asset.h"
#include "engine/core/AsyncOperation.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// What a file of the store holds, decided by its file name ending.
enum class AssetFileKind {
    Text,            ///< .txt, .json, .csv, .xml, .frag (an interface shader stage)
    Image,           ///< .png, .jpg: a texture or a whole-texture sprite
    Sprite,          ///< .sprite.json: a rectangle of a texture
    Material,        ///< .mat.json
    Mesh,            ///< .mesh.json: a procedural primitive or a lathe profile
    PhysicMaterial,  ///< .physmat.json
    Audio,           ///< .wav, .ogg
    Font,            ///< .ttf, .otf
    Template,        ///< .template.json
    Scene,           ///< .scene.json
    Record,          ///< .record.json: a data record of a registered plain type
    Animation,       ///< .anim.json: an animation state machine with its clips (loaded by engine/anim)
};

/// One indexed file: the store path that finds it and the name its source reads it by.
struct AssetFile {
    std::string path;      ///< store path: relative, '/' separators, no extension
    std::string fileName;  ///< path relative to the root (or the archive entry), with its extension
    AssetFileKind kind = AssetFileKind::Text;
};

class AssetSource;
class AssetStore;

/// An asynchronous load; done in a later frame, it tells whether it found something.
class AssetRequest : public AsyncOperation {
public:
    /// The loaded asset, or null before completion or when nothing was found.
    const std::shared_ptr<Asset>& GetAsset() const { return _asset; }
    /// The loaded asset as T, or null.
    template <class T>
    std::shared_ptr<T> Get() const {
        return std::dynamic_pointer_cast<T>(_asset);
    }
    /// True once done with an asset.
    bool Found() const { return IsDone() && _asset != nullptr; }
    /// The path that was asked for.
    const std::string& Path() const { return _path; }

private:
    friend class AssetStore;
    std::string _path;
    std::type_index _type = typeid(Asset);
    std::shared_ptr<Asset> _asset;
    uint64_t _frame = 0;  // the frame that made the request (0 without a running engine)
};

using AssetRequestPtr = std::shared_ptr<AssetRequest>;

/// The asset store: a folder or a packed archive indexed once, loaded from by store path, every load
/// shared and kept. Both kinds of source give the same index and the same bytes for the same files.
class AssetStore {
public:
    /// Reads an asset file into an asset of one type; null (after logging why) on bad content.
    using Loader = std::shared_ptr<Asset> (*)(AssetStore&, const AssetFile&);

    /// Indexes the folder, or the archive when root names a file; duplicate paths are logged and
    /// listed in Problems().
    explicit AssetStore(const std::string& root);
    /// Indexes a source opened elsewhere (an archive held in memory, say).
    explicit AssetStore(std::unique_ptr<AssetSource> source);
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    /// The store the running program uses, or null before a host opened one.
    static AssetStore* Current();
    /// Makes a store current (null to clear) and its project settings with it; the host does this at start.
    static void SetCurrent(AssetStore* store);
    /// Finds the store folder: the given one (a folder or an archive), else "assets" beside the
    /// executable, else GLUESORT_ASSETS.
    static std::string LocateRoot(const std::string& given, const std::string& executablePath);

    /// The folder or archive this store reads.
    const std::string& Root() const { return _root; }
    /// False when the folder or archive could not be opened at all (the reason is in Problems()).
    bool IsOpen() const;
    /// Where the files come from.
    const AssetSource& Source() const { return *_source; }
    /// The store's ProjectSettings.json (the defaults when the file is absent).
    const ProjectSettings& Settings() const { return _settings; }
    /// Errors found while indexing (duplicate paths, refused archive entries, an unreadable folder or
    /// archive), one line each.
    const std::vector<std::string>& Problems() const { return _problems; }

    /// Loads the asset at path as T; null, with nothing logged, when absent or of another type.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadTyped(path, typeid(T)));
    }
    /// Loads the asset at path as the type its file holds by default (texture for an image).
    std::shared_ptr<Asset> Load(std::string_view path);
    /// Loads every asset of type T below the folder ("" for the whole store), sorted by path.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllTyped(folder, typeid(T))) out.push_back(std::static_pointer_cast<T>(std::move(a)));
        return out;
    }
    /// Starts an asynchronous load of the file's default type; it completes at a later CompletePending.
    AssetRequestPtr LoadAsync(std::string_view path) { return LoadAsyncTyped(path, typeid(Asset)); }
    /// Starts an asynchronous load as T.
    template <class T>
    AssetRequestPtr LoadAsync(std::string_view path) {
        return LoadAsyncTyped(path, typeid(T));
    }
    /// Completes the requests made before this call.
    void CompletePending();
    /// Completes the requests made in frames before the given one; the frame loop calls it once a frame,
    /// so that a request made while the frame's scenes load still waits for the next frame.
    void CompletePendingBefore(uint64_t frame);
    /// Number of requests waiting for CompletePending.
    size_t PendingCount() const { return _pending.size(); }

    /// Decodes the picture of an image file on a worker thread (WorkerPool::Shared) ahead of its
    /// load, which then takes the decoded texture, waiting for it if need be, instead of decoding
    /// on its own thread. A loader that knows what it will want soon asks for it all at once, and
    /// the pictures are decoded side by side while it goes on. Nothing happens for a path that is
    /// no image, is loaded or being decoded already, or where the program has no threads. For a
    /// material not yet loaded, its own pictures are decoded ahead.
    void DecodeAhead(std::string_view path);
    /// Decodes ahead every picture a document names, wherever it names it (a scene file, say, once
    /// it is read and before its objects are built).
    void DecodePicturesNamedIn(const nlohmann::json& doc);
    /// The image loader's side: the outcome of the file's decoding ahead, taken out of the store
    /// (the texture, or null with the reason); nullopt when it was not decoded ahead.
    struct DecodedPicture {
        std::shared_ptr<Asset> texture;
        std::string why;
    };
    std::optional<DecodedPicture> TakeDecodedAhead(const AssetFile& file);

    /// The indexed file at a store path, or null.
    const AssetFile* Find(std::string_view path) const;
    /// The scene file of a scene name (its file name without ".scene.json"), or null.
    const AssetFile* FindScene(std::string_view sceneName) const;
    /// Every indexed file of a kind, sorted by path.
    std::vector<const AssetFile*> FilesOfKind(AssetFileKind kind) const;
    /// Reads a file's bytes through the store's source; false (logged) when it cannot be read.
    bool ReadFile(const AssetFile& file, std::string& out) const;

    /// Loads a type from a store path without the cache's type table (for loaders that chain loads).
    std::shared_ptr<Asset> LoadTyped(std::string_view path, std::type_index type);
    /// All of a type below a folder, as LoadAll does.
    std::vector<std::shared_ptr<Asset>> LoadAllTyped(std::string_view folder, std::type_index type);
    /// Starts an asynchronous load of a type (typeid(Asset) for the file's default).
    AssetRequestPtr LoadAsyncTyped(std::string_view path, std::type_index type);
    /// True when a file of this kind can be loaded as the type.
    static bool CanLoad(AssetFileKind kind, std::type_index type);
    /// When the asset at path is still being loaded as the type (a file that refers back to itself,
    /// or to a file that is loading it), the error for the reference, naming the files of the loop in
    /// load order ("A.template.json -> B.template.json -> A.template.json"); else empty. Such a load
    /// gives null.
    std::string LoopError(std::string_view path, std::type_index type) const;

    /// Teaches every store to load a kind of file as a type; types outside this module (data records
    /// of the game, say) register here. The first registration for a kind is its default type.
    static void RegisterLoader(AssetFileKind kind, std::type_index type, Loader loader);

private:
    void Index();
    std::shared_ptr<Asset> LoadFile(const AssetFile& file, std::type_index type);
    // DecodeAhead for an image file, once the pool is known to have workers.
    void DecodePictureAhead(const AssetFile& file);

    std::unique_ptr<AssetSource> _source;
    std::string _root;
    std::vector<std::string> _problems;
    ProjectSettings _settings;
    std::map<std::string, AssetFile, std::less<>> _files;
    std::map<std::string, std::string, std::less<>> _scenes;                           // scene name -> store path
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>> _cache;  // failures cached as null
    std::vector<AssetRequestPtr> _pending;
    std::map<std::string, std::future<DecodedPicture>, std::less<>> _decodingAhead;  // by store path
    // Loads under way, outermost first: an asset enters the cache only once its loader returned,
    // so a reference back to one of these would otherwise load it again without end.
    std::vector<std::pair<const AssetFile*, std::type_index>> _loading;
};

}  // namespace engine
