#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
// The portrait design layout, so code that asks before a host starts still sees a sane shape.
int g_width = 750;
int g_height = 1334;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }

void Screen::SetSize(int width, int height) {
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

}  // namespace engine
