#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

/// One value with observers that hear every write.
template <class T>
class RectiveProperty {
public:
    /// An observer; observers are told apart by identity, so keep the handle to unsubscribe.
    using Observer = std::shared_ptr<const std::function<void(T)>>;
    /// Wraps a callback as an observer.
    static Observer MakeObserver(std::function<void(T)> fn) {
        return std::make_shared<const std::function<void(T)>>(std::move(fn));
    }

    RectiveProperty() : _value() {}
    explicit RectiveProperty(T initValue) : _value(std::move(initValue)) {}

    /// The observers, in order.
    const std::vector<Observer>& ValueChangeAction() const { return _valueChangeAction; }
    void SetValueChangeAction(std::vector<Observer> observers) { _valueChangeAction = std::move(observers); }

    const T& Value() const { return _value; }
    /// Stores the value and tells every observer, also when it did not change.
    void SetValue(T value) {
        _value = std::move(value);
        // By index with the length read anew, so observers may subscribe or leave meanwhile.
        for (size_t i = 0; i < _valueChangeAction.size(); ++i) {
            Observer o = _valueChangeAction[i];
            if (o && *o) (*o)(_value);
        }
    }

    /// Adds the observer (once) and tells it the current value at once.
    void Subscibe(const Observer& obsever) {
        if (std::find(_valueChangeAction.begin(), _valueChangeAction.end(), obsever) != _valueChangeAction.end()) return;
        _valueChangeAction.push_back(obsever);
        if (obsever && *obsever) (*obsever)(_value);
    }
    /// Removes the observer when it is there.
    void Unsubscribe(const Observer& obsever) {
        auto it = std::find(_valueChangeAction.begin(), _valueChangeAction.end(), obsever);
        if (it != _valueChangeAction.end()) _valueChangeAction.erase(it);
    }

private:
    std::vector<Observer> _valueChangeAction;
    T _value;
};
