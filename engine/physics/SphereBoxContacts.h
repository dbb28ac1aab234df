#pragma once
class btCollisionDispatcher;

namespace engine {

/// Has the dispatcher work out spheres touching boxes with Bullet's sphere-box algorithm, which
/// finds the closest point on the box directly. Bullet ships it but leaves it out of its default
/// configuration (behind a define named after an early version's faults); without it every such
/// contact goes through the general convex solver, several times slower.
void UseSphereBoxContacts(btCollisionDispatcher& dispatcher);

}  // namespace engine
