#pragma once
#include "engine/core/Asset.h"

#include <memory>
#include <typeindex>

namespace engine {

class AssetStore;
struct AssetFile;
class TypeInfo;

/// A value of a registered plain record type, filled from a .record.json file:
/// {"type": "RecordName", "value": {"<field>": value, ...}}.
class DataRecord : public Asset {
public:
    DataRecord(const TypeInfo& type, std::shared_ptr<void> value) : _type(&type), _value(std::move(value)) {}

    /// The record's registered type.
    const TypeInfo& Type() const { return *_type; }
    /// The value as R, or null when the record holds another type.
    template <class R>
    const R* Get() const {
        return IsA(typeid(R)) ? static_cast<const R*>(_value.get()) : nullptr;
    }
    /// The shared value as R for a caller that edits it in place (a table, say), or null.
    template <class R>
    R* GetMutable() {
        return IsA(typeid(R)) ? static_cast<R*>(_value.get()) : nullptr;
    }

    /// Store loader for .record.json files.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    bool IsA(std::type_index t) const;
    const TypeInfo* _type;
    std::shared_ptr<void> _value;
};

}  // namespace engine
