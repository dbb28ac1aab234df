/*
 * Holds one handler table per class and searches them linearly by type.
 */
#include "game/flow/FSMHandlerTable.h"

FSMHandlerRegistry& FSMHandlerRegistry::Instance() {
    static FSMHandlerRegistry registry;
    return registry;
}

void FSMHandlerRegistry::Add(FSMHandlerTableInfo info) {
    for (auto& t : _tables)
        if (t.Type == info.Type) {
            // A class registered again replaces its table in place, so no type is listed twice.
            t = std::move(info);
            return;
        }
    _tables.push_back(std::move(info));
}

const FSMHandlerTableInfo* FSMHandlerRegistry::Find(std::type_index type) const {
    // Points into the vector, so a later Add may invalidate it; do not keep it across
    // registrations.
    for (auto& t : _tables)
        if (t.Type == type) return &t;
    return nullptr;
}

std::optional<std::type_index> FSMHandlerRegistry::BaseOf(std::type_index type) const {
    if (const FSMHandlerTableInfo* t = Find(type)) return t->Base;
    if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(type))
        if (const engine::TypeInfo* base = info->Base()) return base->Type();
    return std::nullopt;
}
