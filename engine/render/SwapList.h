#pragma once
#include <cstddef>
#include <vector>

namespace engine::detail {

/// A registry of live components in no particular order: each item keeps its own slot index
/// (a private int _listIndex, starting at -1; T befriends this class), so adding and removing
/// cost O(1) however many thousands are listed.
template <class T>
class SwapList {
public:
    const std::vector<T*>& Items() const { return _items; }
    void Add(T* item) {
        if (item->_listIndex >= 0) return;
        item->_listIndex = static_cast<int>(_items.size());
        _items.push_back(item);
    }
    void Remove(T* item) {
        const int i = item->_listIndex;
        if (i < 0) return;
        T* last = _items.back();
        _items[static_cast<std::size_t>(i)] = last;
        last->_listIndex = i;
        _items.pop_back();
        item->_listIndex = -1;
    }

private:
    std::vector<T*> _items;
};

}  // namespace engine::detail
