#include "game/helpers/BaseDatabaseAsset.h"

#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

std::string BaseDatabaseAsset::Name() const {
    int id = Id();
    // Four digits after the sign, as a "D4" format writes them.
    return id < 0 ? fmt::format("-{:04}", -static_cast<long long>(id)) : fmt::format("{:04}", id);
}
