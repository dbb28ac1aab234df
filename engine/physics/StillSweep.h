#pragma once
#include <LinearMath/btScalar.h>

class btDiscreteDynamicsWorld;
class btPersistentManifold;
class btRigidBody;
template <typename T>
class btAlignedObjectArray;

namespace engine::detail {

/// Bullet's predictive contact for one fast body (as btDiscreteDynamicsWorld makes them before
/// solving: the first hit of a sphere swept along the body's motion this step, which the solver
/// keeps it from passing), looking only at what stands still: static and kinematic bodies, as the
/// world's pair filter allows while it sweeps. Bullet walks the broadphase along the motion and
/// works out each hit by conservative advancement with its general convex solver; here the bodies
/// met are found by one bounds query, and spheres are met in closed form. Other shapes still go
/// through Bullet's own cast. A made contact is added to `predictive`, the world's list of them.
void SweepAgainstStill(btDiscreteDynamicsWorld& world, btRigidBody& body, btScalar dt,
                       btAlignedObjectArray<btPersistentManifold*>& predictive);

}  // namespace engine::detail
