#include "engine/physics/SphereBoxContacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

namespace engine {

namespace {
// The makers hold no state of their own: one pair serves every dispatcher.
struct SphereBoxMakers {
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    SphereBoxMakers() { boxSphere.m_swapped = true; }
};
}  // namespace

void UseSphereBoxContacts(btCollisionDispatcher& dispatcher) {
    static SphereBoxMakers makers;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &makers.sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &makers.boxSphere);
}

}  // namespace engine
