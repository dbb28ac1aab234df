#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// Vertex attribute slots the renderer's vertex arrays and its shader sources agree on. The shader
/// header spells them out for the sources as SLOT_* defines (VertexSlotDefines).
struct VertexSlot {
    /// Mesh vertices.
    static constexpr unsigned Position = 0, Normal = 1, UV = 2;
    /// Corner of the unit quad of sprites and particles.
    static constexpr unsigned Corner = 0;
    /// Per-instance model matrix: ModelColumns slots from Model, one vec4 column each.
    static constexpr unsigned Model = 4, ModelColumns = 4;
    /// Per-quad colour and uv rectangle, right after the quad's model matrix.
    static constexpr unsigned Color = Model + ModelColumns, UVRect = Color + 1;
};

/// Bytes of one vec4 attribute (a matrix column, a colour, a rectangle).
inline constexpr size_t kVec4Bytes = 4 * sizeof(float);

/// "#define SLOT_POSITION 0" and so on, one line per slot; the model columns are SLOT_MODEL0 to
/// SLOT_MODEL3, as GLSL takes only a literal in a layout qualifier.
std::string VertexSlotDefines();

namespace detail {
/// Points `count` consecutive vec4 slots from `first` into the bound array buffer, from byte
/// `base` on, `stride` bytes per instance.
void PointVec4Slots(unsigned first, unsigned count, size_t stride, uintptr_t base);
/// As PointVec4Slots from byte 0, and makes the slots enabled and advance once per instance.
void SetUpInstanceSlots(unsigned first, unsigned count, size_t stride);
}  // namespace detail

}  // namespace engine
