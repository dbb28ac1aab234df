#include "engine/ui/UIPagePacker.h"

namespace engine {

bool UIPagePacker::Fit(Page& p, int w, int h, int& x, int& y) const {
    if (p.cursorX + w > _size) {
        // The row is full: the next shelf starts above its tallest picture.
        p.shelfY += p.shelfHeight;
        p.shelfHeight = 0;
        p.cursorX = 0;
    }
    if (p.shelfY + h > _size) return false;
    x = p.cursorX;
    y = p.shelfY;
    p.cursorX += w;
    if (h > p.shelfHeight) p.shelfHeight = h;
    return true;
}

UIPagePacker::Place UIPagePacker::Add(int w, int h) {
    if (w <= 0 || h <= 0 || w > _size || h > _size) return {};
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        // A try that fails must not leave the page's open shelf closed for smaller pictures.
        Page trial = _pages[i];
        int x = 0, y = 0;
        if (Fit(trial, w, h, x, y)) {
            _pages[i] = trial;
            return {static_cast<int>(i), x, y};
        }
    }
    if (static_cast<int>(_pages.size()) >= _maxPages) return {};
    _pages.emplace_back();
    int x = 0, y = 0;
    Fit(_pages.back(), w, h, x, y);
    return {static_cast<int>(_pages.size()) - 1, x, y};
}

}  // namespace engine
