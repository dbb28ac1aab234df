#include "engine/assets/DataRecord.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
class RecordReader : public FieldReader {
public:
    RecordReader(AssetStore& store, const AssetFile& file) : _store(store), _file(file) {}
    // A record file has no game objects to refer to, so any object reference resolves to null.
    GameObject* FindObject(std::string_view) override { return nullptr; }
    std::shared_ptr<Asset> FindAsset(std::string_view path, std::type_index type) override {
        return _store.LoadTyped(path, type);
    }
    std::string WhyNoAsset(std::string_view path, std::type_index type) override {
        std::string loop = _store.LoopError(path, type);
        return loop.empty() ? FieldReader::WhyNoAsset(path, type) : loop;
    }
    void Error(std::string_view where, std::string_view message) override {
        Log::Error("{}: field '{}': {}", _file.fileName, where, message);
    }

private:
    AssetStore& _store;
    const AssetFile& _file;
};
}  // namespace

// Matches the exact type only, not a base or derived one, which keeps the casts from void in Get
// and GetMutable valid.
bool DataRecord::IsA(std::type_index t) const { return _type->Type() == t; }

std::shared_ptr<Asset> DataRecord::LoadFrom(AssetStore& store, const AssetFile& file) {
    nlohmann::json doc;
    if (!ReadJsonAsset(store, file, doc)) return nullptr;
    AssetJsonReader r(file, doc);
    if (!r.IsObject()) return nullptr;
    std::string typeName = r.String("type", "");
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type || type->IsComponent() || !type->CanCreate()) {
        r.Error("type", fmt::format("'{}' is not a registered record type", typeName));
        return nullptr;
    }
    auto value = type->CreateRecord();
    RecordReader reader(store, file);
    if (const auto* v = r.Get("value")) {
        if (!v->is_object()) r.Error("value", "expected an object of fields");
        else type->ReadObject(value.get(), *v, reader, "");
    }
    return std::make_shared<DataRecord>(*type, std::move(value));
}

}  // namespace engine
