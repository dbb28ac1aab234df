#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// Places rectangles on square pages in shelves: left to right along the open shelf, a new shelf
/// above it when the row is full, a new page when the page is. Nothing is taken back: the
/// interface's pictures are store assets that stay loaded, so a page fills once and then holds.
class UIPagePacker {
public:
    struct Place {
        int page = -1;  ///< -1: it did not fit
        int x = 0, y = 0;
    };

    UIPagePacker(int pageSize, int maxPages) : _size(pageSize), _maxPages(maxPages) {}

    /// Room for a w x h rectangle, or page -1 when it is larger than a page or every page is full.
    Place Add(int w, int h);
    int PageCount() const { return static_cast<int>(_pages.size()); }
    int PageSize() const { return _size; }

private:
    struct Page {
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    /// Room on one page, or false.
    bool Fit(Page& p, int w, int h, int& x, int& y) const;

    int _size;
    int _maxPages;
    std::vector<Page> _pages;
};

}  // namespace engine
