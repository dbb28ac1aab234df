/*
 * Sets and tests single bits of the layer matrix, whose rows PhysicsWorld passes to Bullet as
 * collision masks.
 */
#include "engine/physics/PhysicsSettings.h"

namespace engine {

void PhysicsSettings::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    if (collide) {
        // Layers 2 and 5 set bit 5 of row 2, then bit 2 of row 5.
        CollisionMatrix[a] |= 1u << b;
        CollisionMatrix[b] |= 1u << a;
    } else {
        CollisionMatrix[a] &= ~(1u << b);
        CollisionMatrix[b] &= ~(1u << a);
    }
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    // Reads row a only, so a one-sided direct write to the matrix would make the answer depend on
    // argument order.
    return (CollisionMatrix[a] >> b) & 1u;
}

}  // namespace engine
