/*
 * Registers the language names from EnumTraits with the engine's enumeration table during static
 * initialisation.
 */
#include "game/data/LanguageType.h"

#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_ENUM(LanguageType, EnumTableEntries<LanguageType>());

namespace languagetype_detail {
bool LinkLanguageTypeNames() { return true; }
}  // namespace languagetype_detail
