#pragma once
#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SwapList.h"

#include <vector>

namespace engine {

/// Draws the mesh of the object's MeshFilter with its material. Renderers that share a mesh and a
/// material are drawn together in one instanced call.
class MeshRenderer : public Renderer {
public:
    ~MeshRenderer() override;
    /// Every mesh renderer that is enabled on an active object.
    static const std::vector<MeshRenderer*>& All();
    /// The sibling filter, looked up again only when the last one is gone.
    MeshFilter* Filter();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::SwapList<MeshRenderer>;
    Ref<MeshFilter> _filter;
    int _listIndex = -1;  // slot in the registry; removal swaps the last one in
};

}  // namespace engine
