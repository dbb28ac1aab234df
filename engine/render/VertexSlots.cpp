#include "engine/render/VertexSlots.h"

#include "engine/render/GL.h"

#include <fmt/format.h>

namespace engine {

std::string VertexSlotDefines() {
    std::string lines =
        fmt::format("#define SLOT_POSITION {}\n#define SLOT_NORMAL {}\n#define SLOT_UV {}\n#define SLOT_CORNER {}\n",
                    VertexSlot::Position, VertexSlot::Normal, VertexSlot::UV, VertexSlot::Corner);
    for (unsigned i = 0; i < VertexSlot::ModelColumns; ++i)
        lines += fmt::format("#define SLOT_MODEL{} {}\n", i, VertexSlot::Model + i);
    lines += fmt::format("#define SLOT_COLOR {}\n#define SLOT_UV_RECT {}\n", VertexSlot::Color, VertexSlot::UVRect);
    return lines;
}

namespace detail {

// `base` is a byte offset into the bound buffer, not an address. With a 96-byte stride, base 192
// starts at the third instance, and the second slot reads from byte 208.
void PointVec4Slots(unsigned first, unsigned count, size_t stride, uintptr_t base) {
    for (GLuint i = 0; i < count; ++i)
        glVertexAttribPointer(first + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(base + i * kVec4Bytes));
}

// The settings are recorded in the bound vertex array, so bind that and the buffer first.
void SetUpInstanceSlots(unsigned first, unsigned count, size_t stride) {
    for (GLuint i = 0; i < count; ++i) {
        glEnableVertexAttribArray(first + i);
        glVertexAttribPointer(first + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(i * kVec4Bytes)));
        glVertexAttribDivisor(first + i, 1);
    }
}

}  // namespace detail
}  // namespace engine
