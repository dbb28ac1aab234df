#pragma once
#include "engine/core/TypeBuilderFwd.h"

#include <string>

/// The base of a table's records: an integer id and a name made from it. Only derived records are made.
class BaseDatabaseAsset {
public:
    virtual ~BaseDatabaseAsset() = default;

    virtual int Id() const { return _id; }
    virtual void SetId(int id) { _id = id; }
    /// The id with at least four digits ("0007", "-0001").
    virtual std::string Name() const;
    /// Names follow the id; setting one does nothing.
    virtual void SetName(const std::string&) {}

    bool operator==(const BaseDatabaseAsset& other) const { return _id == other._id; }

    /// Lists `_id` as a field of the derived record D (records list their bases' fields themselves).
    template <class D>
    static void ReflectId(engine::TypeBuilder<D>& b) {
        b.Field("_id", &BaseDatabaseAsset::_id);
    }

protected:
    BaseDatabaseAsset() = default;
    explicit BaseDatabaseAsset(int id) : _id(id) {}
    BaseDatabaseAsset(const BaseDatabaseAsset&) = default;
    BaseDatabaseAsset& operator=(const BaseDatabaseAsset&) = default;

    int _id = -1;
};

/// The plain record base that tables derive their records from.
class TableAsset : public BaseDatabaseAsset {
protected:
    TableAsset() = default;
    explicit TableAsset(int id) : BaseDatabaseAsset(id) {}
};
