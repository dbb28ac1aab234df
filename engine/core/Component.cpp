#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(Component, Object);

Component::~Component() = default;

Transform* Component::GetTransform() const { return _gameObject ? _gameObject->GetTransform() : nullptr; }

const std::string& Component::Name() const { return _gameObject ? _gameObject->Name() : _name; }

void Component::SetName(std::string name) {
    if (_gameObject) _gameObject->SetName(std::move(name));
    else _name = std::move(name);
}

const std::string& Component::Tag() const {
    static const std::string untagged = "Untagged";
    return _gameObject ? _gameObject->Tag() : untagged;
}

bool Component::CompareTag(const std::string& tag) const { return _gameObject && _gameObject->CompareTag(tag); }

}  // namespace engine
