#pragma once
// Counts the flashes in a run of frames the way the accessibility guidelines define a general
// flash: a pair of opposing changes in relative luminance of at least a tenth, the darker state
// below 0.8, over at least a quarter of the screen. The screen is averaged over a grid of cells
// first, so that single sparkles, which cover next to nothing, do not count.
#include "engine/render/Pixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace comfort {

class FlashCounter {
public:
    static constexpr int kColumns = 24, kRows = 40;  // cells of the grid the screen is averaged over
    static constexpr float kChange = 0.1f, kDarkBelow = 0.8f, kArea = 0.25f;

    explicit FlashCounter(int framesPerSecond) : _fps(framesPerSecond) {}

    void Add(const engine::Pixels& frame) {
        const std::vector<float> cells = Cells(frame);
        if (_cells.empty()) {
            _cells.resize(cells.size());
            for (size_t i = 0; i < cells.size(); ++i) _cells[i].low = _cells[i].high = cells[i];
        }
        for (size_t i = 0; i < cells.size(); ++i) Follow(_cells[i], cells[i]);
        ++_frames;
    }

    /// The most flashes that any one second of the frames shows over a quarter of the screen.
    int MostFlashesInASecond() const {
        int most = 0;
        const size_t need = static_cast<size_t>(std::ceil(kArea * static_cast<float>(_cells.size())));
        std::vector<int> perCell(_cells.size());
        for (int start = 0; start <= std::max(_frames - _fps, 0); ++start) {
            for (size_t i = 0; i < _cells.size(); ++i) {
                const auto& t = _cells[i].transitions;
                const long n = std::count_if(t.begin(), t.end(), [&](int f) { return f >= start && f < start + _fps; });
                perCell[i] = static_cast<int>(n / 2);
            }
            std::vector<int> sorted = perCell;
            std::sort(sorted.begin(), sorted.end(), std::greater<>());
            if (need > 0 && need <= sorted.size()) most = std::max(most, sorted[need - 1]);
        }
        return most;
    }
    int Frames() const { return _frames; }

private:
    struct Cell {
        float extreme = 0.0f;           // the brightest (rising) or darkest (falling) value since the last change
        float low = 1.0f, high = 0.0f;  // the range seen while the direction is not yet known
        int dir = 0;                    // +1 rising, -1 falling, 0 not yet known
        std::vector<int> transitions;
    };

    static float Linear(std::uint8_t c) {
        const float s = static_cast<float>(c) / 255.0f;
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    }

    static std::vector<float> Cells(const engine::Pixels& p) {
        std::vector<float> sum(static_cast<size_t>(kColumns) * kRows, 0.0f);
        std::vector<int> count(static_cast<size_t>(kColumns) * kRows, 0);
        for (int y = 0; y < p.Height; ++y)
            for (int x = 0; x < p.Width; ++x) {
                const auto c = p.At(x, y);
                const float lum = 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
                const int cell = (y * kRows / p.Height) * kColumns + x * kColumns / p.Width;
                sum[cell] += lum;
                ++count[cell];
            }
        for (size_t i = 0; i < sum.size(); ++i) sum[i] = count[i] ? sum[i] / static_cast<float>(count[i]) : 0.0f;
        return sum;
    }

    void Follow(Cell& c, float lum) {
        bool fell = false, rose = false;
        if (c.dir == 0) {
            // Not yet moving either way: the first move of a tenth from the lowest or highest seen.
            c.high = std::max(c.high, lum);
            c.low = std::min(c.low, lum);
            fell = c.high - lum >= kChange && lum < kDarkBelow;
            rose = !fell && lum - c.low >= kChange && c.low < kDarkBelow;
        } else if (c.dir > 0) {
            c.extreme = std::max(c.extreme, lum);
            fell = c.extreme - lum >= kChange && lum < kDarkBelow;
        } else {
            c.extreme = std::min(c.extreme, lum);
            rose = lum - c.extreme >= kChange && c.extreme < kDarkBelow;
        }
        if (!fell && !rose) return;
        c.transitions.push_back(_frames);
        c.dir = fell ? -1 : 1;
        c.extreme = lum;
    }

    int _fps;
    int _frames = 0;
    std::vector<Cell> _cells;
};

}  // namespace comfort
