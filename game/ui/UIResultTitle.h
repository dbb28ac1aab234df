#pragma once
#include <string_view>

namespace engine {
class Image;
}

/// Puts the title sprite of the path into the image; logs when the store has none.
void SetResultTitle(engine::Image* image, std::string_view path);
