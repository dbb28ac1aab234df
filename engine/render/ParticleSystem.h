#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Renderer.h"
#include "engine/render/SwapList.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

/// Where new particles start and which way they leave.
enum class ParticleShape {
    Cone,    ///< from a disc of Radius on the local xy plane, within Angle degrees of local +z
    Sphere,  ///< from inside a ball of Radius, straight outwards
};

/// One live particle, in world space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color;
    float startSize = 1.0f;  ///< size and colour it was born with, which the lifetime modules start from
    Color startColor;
};

/// A particle emitter simulated on the CPU each frame. It starts playing when it becomes active
/// (when PlayOnAwake is set) and stops and clears when it is deactivated.
class ParticleSystem : public Behaviour {
public:
    /// The settings of every particle started from now on.
    struct MainModule {
        float Duration = 5.0f;              ///< seconds of one emission cycle
        bool Looping = true;                ///< start a new cycle when one ends
        float StartLifetime = 5.0f;         ///< seconds a new particle lives
        float StartSpeed = 5.0f;            ///< units per second along its start direction
        float StartSpeedRandomness = 0.0f;  ///< 0..1: a new particle's speed is cut by up to this share
        float StartSize = 1.0f;             ///< world units across
        Color StartColor;                   ///< tint of a new particle
        float GravityModifier = 0.0f;       ///< share of (0, -9.81, 0) applied each second
        int MaxParticles = 1000;            ///< new particles are skipped beyond this many alive (files: 0 to kMaxParticles)
        bool PlayOnAwake = true;            ///< play whenever the object becomes active
        /// Its fields in files, by the names above.
        static void Reflect(TypeBuilder<MainModule>& b);
    };
    /// The most particles, and particles a second, a file may ask of one system.
    static constexpr int kMaxParticles = 100000;
    /// Emission and shape settings.
    struct EmissionModule {
        float RateOverTime = 10.0f;  ///< particles per second while emitting (files: 0 to kMaxParticles)
        int BurstCount = 0;          ///< particles started at once at the beginning of every cycle (files: 0 to kMaxParticles)
        /// Its fields in files, by the names above.
        static void Reflect(TypeBuilder<EmissionModule>& b);
    };
    struct ShapeModule {
        ParticleShape Shape = ParticleShape::Cone;
        float Angle = 25.0f;  ///< cone half angle in degrees
        float Radius = 1.0f;  ///< disc or ball radius
        /// Its fields in files, by the names above.
        static void Reflect(TypeBuilder<ShapeModule>& b);
    };

    /// A particle's colour runs from its start colour to EndColor over its life (a fade when
    /// EndColor's alpha is 0).
    struct ColorOverLifetimeModule {
        bool Enabled = false;
        Color EndColor{1.0f, 1.0f, 1.0f, 0.0f};
        /// Its fields in files, by the names above.
        static void Reflect(TypeBuilder<ColorOverLifetimeModule>& b);
    };
    /// A particle's size runs from its start size to EndScale times it over its life.
    struct SizeOverLifetimeModule {
        bool Enabled = false;
        float EndScale = 1.0f;
        /// Its fields in files, by the names above.
        static void Reflect(TypeBuilder<SizeOverLifetimeModule>& b);
    };

    ParticleSystem();

    /// Settings, changeable while the system runs.
    MainModule& Main() { return _main; }
    const MainModule& Main() const { return _main; }
    EmissionModule& Emission() { return _emission; }
    ShapeModule& Shape() { return _shape; }
    ColorOverLifetimeModule& ColorOverLifetime() { return _colorOverLifetime; }
    SizeOverLifetimeModule& SizeOverLifetime() { return _sizeOverLifetime; }
    /// Shorthand for Main().StartLifetime, the setting the game changes while playing.
    void SetStartLifetime(float seconds) { _main.StartLifetime = seconds < 0.0f ? 0.0f : seconds; }

    /// Starts (or restarts) emitting from the beginning of a cycle.
    void Play();
    /// Stops emitting; live particles keep going unless clear is set.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// True while emitting or while particles are still alive.
    bool IsPlaying() const { return _playing || !_particles.empty(); }
    /// True while new particles are being started.
    bool IsEmitting() const { return _playing; }
    /// Seconds into the current cycle.
    float PlaybackTime() const { return _time; }
    /// Live particles.
    const std::vector<Particle>& Particles() const { return _particles; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    /// Emits a number of particles at once.
    void Emit(int count);
    /// Advances the simulation by dt seconds (Update does this with the frame time).
    void Simulate(float dt);
    /// Reseeds the emitter's own random source (each system has one, so effects do not shift the
    /// game's random sequence).
    void SetRandomSeed(uint64_t seed) { _random.Seed(seed); }

    /// The fields scene and template files set: the modules as objects.
    static void Reflect(TypeBuilder<ParticleSystem>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SpawnOne();

    MainModule _main;
    EmissionModule _emission;
    ShapeModule _shape;
    ColorOverLifetimeModule _colorOverLifetime;
    SizeOverLifetimeModule _sizeOverLifetime;
    std::vector<Particle> _particles;
    Random _random;
    bool _playing = false;
    float _time = 0.0f;
    float _emitCarry = 0.0f;
    bool _burstDue = false;  // the current cycle's burst has not been started yet
};

/// Draws the particles of the object's ParticleSystem as camera-facing quads with a material
/// (its "_Color" and "_MainTex"; round soft dots when the material has no texture).
class ParticleSystemRenderer : public Renderer {
public:
    ~ParticleSystemRenderer() override;
    /// Every particle renderer enabled on an active object.
    static const std::vector<ParticleSystemRenderer*>& All();
    /// The sibling particle system, looked up again only when the last one is gone.
    ParticleSystem* System();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::SwapList<ParticleSystemRenderer>;
    Ref<ParticleSystem> _system;
    int _listIndex = -1;
};

}  // namespace engine
