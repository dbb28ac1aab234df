/*
 * Simulates particles on the CPU and keeps the list of renderers that draw them. Each Update
 * passes the frame time to Simulate, which first ages, moves and compacts the live particles and
 * then, while playing, starts new ones through Emit and SpawnOne. That order lets a new particle
 * be seen once at age 0 before it is first moved. Play, Stop and the cycle code share _playing,
 * _time, _emitCarry and _burstDue, which Play resets together.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_ENUM(ParticleShape, {{"Cone", ParticleShape::Cone}, {"Sphere", ParticleShape::Sphere}});
GLUESORT_REGISTER_RECORD(::engine::ParticleSystem::MainModule);
GLUESORT_REGISTER_RECORD(::engine::ParticleSystem::EmissionModule);
GLUESORT_REGISTER_RECORD(::engine::ParticleSystem::ShapeModule);
GLUESORT_REGISTER_RECORD(::engine::ParticleSystem::ColorOverLifetimeModule);
GLUESORT_REGISTER_RECORD(::engine::ParticleSystem::SizeOverLifetimeModule);
GLUESORT_REGISTER_COMPONENT(::engine::ParticleSystem, Behaviour);
GLUESORT_REGISTER_COMPONENT(::engine::ParticleSystemRenderer, Renderer);

// The strings are the keys that files use, so renaming one breaks the match with files already
// written, while the C++ member can be renamed freely.
void ParticleSystem::MainModule::Reflect(TypeBuilder<MainModule>& b) {
    b.Field("Duration", &MainModule::Duration);
    b.Field("Looping", &MainModule::Looping);
    b.Field("StartLifetime", &MainModule::StartLifetime);
    b.Field("StartSpeed", &MainModule::StartSpeed);
    b.Field("StartSpeedRandomness", &MainModule::StartSpeedRandomness);
    b.Field("StartSize", &MainModule::StartSize);
    b.Field("StartColor", &MainModule::StartColor);
    b.Field("GravityModifier", &MainModule::GravityModifier);
    // The range concerns values that come through reflection. Code can still store any number
    // through Main(), so the emission code copes with negative and huge values itself.
    b.Field("MaxParticles", &MainModule::MaxParticles).Range(0, kMaxParticles);
    b.Field("PlayOnAwake", &MainModule::PlayOnAwake);
}

void ParticleSystem::EmissionModule::Reflect(TypeBuilder<EmissionModule>& b) {
    b.Field("RateOverTime", &EmissionModule::RateOverTime).Range(0, kMaxParticles);
    b.Field("BurstCount", &EmissionModule::BurstCount).Range(0, kMaxParticles);
}

void ParticleSystem::ShapeModule::Reflect(TypeBuilder<ShapeModule>& b) {
    b.Field("Shape", &ShapeModule::Shape);
    b.Field("Angle", &ShapeModule::Angle);
    b.Field("Radius", &ShapeModule::Radius);
}

void ParticleSystem::ColorOverLifetimeModule::Reflect(TypeBuilder<ColorOverLifetimeModule>& b) {
    b.Field("Enabled", &ColorOverLifetimeModule::Enabled);
    b.Field("EndColor", &ColorOverLifetimeModule::EndColor);
}

void ParticleSystem::SizeOverLifetimeModule::Reflect(TypeBuilder<SizeOverLifetimeModule>& b) {
    b.Field("Enabled", &SizeOverLifetimeModule::Enabled);
    b.Field("EndScale", &SizeOverLifetimeModule::EndScale);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& b) {
    b.Field("_main", &ParticleSystem::_main);
    b.Field("_emission", &ParticleSystem::_emission);
    b.Field("_shape", &ParticleSystem::_shape);
    b.Field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime);
    b.Field("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime);
}

namespace {
// Consecutive seeds give systems created in the same order the same random streams on every run,
// until SetRandomSeed replaces one.
uint64_t g_nextSeed = 0x5eed;

// Does not clamp t. Simulate passes age / lifetime for particles still alive, which stays below 1.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

detail::SwapList<ParticleSystemRenderer>& Registry() {
    // Never destroyed, so components torn down during exit still find it.
    static auto* list = new detail::SwapList<ParticleSystemRenderer>();
    return *list;
}
}  // namespace

ParticleSystem::ParticleSystem() : _random(g_nextSeed++) {}

// Live particles are kept, so a restart adds to them. The burst is only marked as due here and
// goes out in the next Simulate with a positive dt.
void ParticleSystem::Play() {
    _playing = true;
    _time = 0.0f;
    _emitCarry = 0.0f;
    _burstDue = true;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::OnEnable() {
    if (_main.PlayOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

// Works whether or not the system is playing, so code can fire single puffs from a stopped one.
void ParticleSystem::Emit(int count) {
    // Those past the maximum would be skipped one by one; a huge count is cut at once.
    const int room = _main.MaxParticles - static_cast<int>(_particles.size());
    // Room is negative when MaxParticles was lowered below the live count; the loop then does not
    // run, and the surplus dies of age.
    for (int i = 0; i < std::min(count, room); ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    if (static_cast<int>(_particles.size()) >= _main.MaxParticles) return;
    const float lifetime = _main.StartLifetime;
    if (lifetime <= 0.0f) return;  // a zero lifetime shows nothing, so nothing is started
    glm::vec3 localPos(0.0f), localDir(0.0f, 0.0f, 1.0f);
    if (_shape.Shape == ParticleShape::Sphere) {
        const glm::vec3 p = _random.InsideUnitSphere();
        localPos = p * _shape.Radius;
        const float len = glm::length(p);
        // A point almost at the centre has no usable direction, and dividing by its length would
        // blow up, so a random direction stands in.
        localDir = len > 1e-6f ? p / len : _random.OnUnitSphere();
    } else {
        const glm::vec2 d = _random.InsideUnitCircle();
        localPos = glm::vec3(d * _shape.Radius, 0.0f);
        // A uniform direction in the cone: cos(theta) uniform between cos(angle) and 1.
        const float angle = glm::radians(std::clamp(_shape.Angle, 0.0f, 90.0f));
        // With an angle of 60 degrees cos(angle) is 0.5, and a draw of 0.5 gives cosT = 0.75.
        // Drawing the angle itself evenly would crowd particles around the axis.
        const float cosT = 1.0f - _random.Value() * (1.0f - std::cos(angle));
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = _random.Value() * glm::two_pi<float>();
        localDir = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    }
    const Transform* t = GetTransform();
    Particle p;
    // Position and velocity are turned into world space once, at birth, so moving the emitter
    // later does not drag live particles along.
    p.position = t->TransformPoint(localPos);
    // With StartSpeed 5, randomness 0.4 and a draw of 0.5 the slowdown is 0.2 and the speed 4. The
    // clamp keeps the factor from turning negative and reversing the direction.
    const float slowdown = std::clamp(_main.StartSpeedRandomness, 0.0f, 1.0f) * _random.Value();
    p.velocity = t->TransformDirection(localDir) * (_main.StartSpeed * (1.0f - slowdown));
    p.lifetime = lifetime;
    p.size = p.startSize = _main.StartSize;
    p.color = p.startColor = _main.StartColor;
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // A paused frame changes nothing, and a burst that is due stays due.
    if (dt <= 0.0f) return;
    const glm::vec3 gravity(0.0f, -9.81f * _main.GravityModifier, 0.0f);
    size_t alive = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity is updated before position, so the step already uses this frame's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float life = p.age / p.lifetime;
        if (_colorOverLifetime.Enabled) p.color = Lerp(p.startColor, _colorOverLifetime.EndColor, life);
        // Computed from startSize and not from the last size, so the scaling does not compound.
        // With EndScale 0.5 at half life the factor is 1 - 0.5 * 0.5 = 0.75.
        if (_sizeOverLifetime.Enabled) p.size = p.startSize * (1.0f + (_sizeOverLifetime.EndScale - 1.0f) * life);
        // Survivors slide down over the dead in their old order. The write index never passes the
        // read index, so no unread particle is overwritten.
        _particles[alive++] = p;
    }
    _particles.resize(alive);

    // Tested after the movement above, which is how live particles finish their lives once
    // emission has stopped.
    if (!_playing) return;
    if (_burstDue) {
        _burstDue = false;
        Emit(std::max(_emission.BurstCount, 0));
    }
    // Emission runs over the part of this frame that lies inside the cycle.
    float emitTime = dt;
    // The floor keeps fmod from dividing by zero when Duration is 0 or negative.
    const float duration = std::max(_main.Duration, 1e-3f);
    _time += dt;
    if (_time >= duration) {
        if (_main.Looping) {
            _time = std::fmod(_time, duration);
            Emit(std::max(_emission.BurstCount, 0));
        } else {
            // With a 5 s cycle, dt 0.016 and _time now 5.01, the overshoot is 0.01 and emission
            // covers the remaining 0.006 s.
            emitTime = std::max(0.0f, dt - (_time - duration));
            _time = duration;
            _playing = false;
        }
    }
    _emitCarry += std::max(_emission.RateOverTime, 0.0f) * emitTime;
    // Cut to the room left before the conversion: a carry past int's range has no int value, and
    // what finds no room would be skipped anyway.
    const float room = static_cast<float>(std::max(_main.MaxParticles - static_cast<int>(_particles.size()), 0));
    // The fraction is carried over, so low rates work at high frame rates: 10 per second at 0.016
    // s adds 0.16 a frame, and the seventh frame reaches 1.12, starts one particle and keeps 0.12.
    const float whole = std::floor(_emitCarry);
    const int count = whole < room ? static_cast<int>(whole) : static_cast<int>(room);
    // The whole part is dropped even when room was short, so a full system builds up no backlog to
    // release later.
    _emitCarry -= whole;
    Emit(count);
}

// Keeps a destroyed renderer from staying in the list. After OnDisable this is a second removal,
// so Remove has to accept a renderer that is no longer listed.
ParticleSystemRenderer::~ParticleSystemRenderer() { Registry().Remove(this); }
const std::vector<ParticleSystemRenderer*>& ParticleSystemRenderer::All() { return Registry().Items(); }
void ParticleSystemRenderer::OnEnable() { Registry().Add(this); }
void ParticleSystemRenderer::OnDisable() { Registry().Remove(this); }

// A failed lookup is not remembered, so a system added later is found on the next call.
ParticleSystem* ParticleSystemRenderer::System() {
    ParticleSystem* s = _system.Get();
    if (s == nullptr) {
        s = GetComponent<ParticleSystem>();
        _system = s;
    }
    return s;
}

}  // namespace engine
