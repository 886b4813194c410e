// A particle emitter loaded from a property-list file. It simulates its
// particles every frame from the file's keys (gravity or radius mode, colours,
// sizes, spin); front ends draw them. Its box is the single point of its position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/plist.h"

namespace engine {

/// The emitter settings read from a particle file.
struct ParticleConfig {
    int emitter_type = 0;  // 0 gravity, 1 radius
    int max_particles = 1;
    double duration = -1;  // negative: forever
    Vec2 source_variance;
    double angle = 0, angle_variance = 0;
    double lifespan = 0.05, lifespan_variance = 0;
    double start_size = 0, start_size_variance = 0;
    double finish_size = 0, finish_size_variance = 0;
    double rotation_start = 0, rotation_start_variance = 0;
    double rotation_end = 0, rotation_end_variance = 0;
    float start_color[4] = {0, 0, 0, 0}, start_color_variance[4] = {0, 0, 0, 0};
    float finish_color[4] = {0, 0, 0, 0}, finish_color_variance[4] = {0, 0, 0, 0};
    int blend_source = 770, blend_destination = 771;
    // gravity mode
    double speed = 0, speed_variance = 0;
    Vec2 gravity;
    double radial_accel = 0, radial_accel_variance = 0;
    double tangential_accel = 0, tangential_accel_variance = 0;
    bool rotation_is_dir = false;
    // radius mode
    double max_radius = 0, max_radius_variance = 0;
    double min_radius = 0, min_radius_variance = 0;
    double rotate_per_second = 0, rotate_per_second_variance = 0;
    float y_flipped = 1;
    std::string texture_file;  // relative to the particle file's folder
    /// The asset the particles are drawn with: the image embedded in the file
    /// when it carries one, else texture_file beside the file; empty for none.
    std::string texture;

    /// Reads the keys of a particle dictionary, applying the load-time guards.
    static ParticleConfig from_dict(const plist::Dict& dict);
};

/// One live particle, relative to the emitter's origin.
struct Particle {
    Vec2 pos, velocity;
    float radial_accel = 0, tangential_accel = 0;
    float angle = 0, angle_speed = 0, radius = 0, radius_speed = 0;
    float size = 0, size0 = 0, size1 = 0;
    float color[4] = {0, 0, 0, 0}, color0[4] = {0, 0, 0, 0}, color1[4] = {0, 0, 0, 0};
    float rotation = 0, rotation0 = 0, rotation1 = 0;
    float total = 0, remaining = 0;
};

class ParticleSystem : public Node {
public:
    /// An emitter from a particle file; a missing or broken file gives an idle one.
    static RefPtr<ParticleSystem> create(const std::string& file);
    /// An emitter from settings already read (tests and tools).
    static RefPtr<ParticleSystem> create(const ParticleConfig& config, std::string file = {});
    ~ParticleSystem() override;
    NodeKind kind() const override { return NodeKind::particle; }

    /// A particle effect has no size: its box is the point of its position.
    Rect bounding_box() const override { return {position(), {0, 0}}; }

    /// Advances emission and every live particle by dt seconds.
    void update(float dt);

    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return config_; }
    bool is_loaded() const { return loaded_; }
    bool is_active() const { return active_; }
    /// Inactive with no particle left.
    bool is_finished() const { return !active_ && count_ == 0; }
    int particle_count() const { return count_; }
    const Particle* particles() const { return pool_.data(); }
    /// The live particles to draw this frame: the first ones whose drawn area
    /// fits the budget of `kDrawnScreens` screens (the rest are not drawn).
    int drawn_count() const { return drawn_; }
    /// Their drawn area, in screen units squared.
    double drawn_area() const { return drawn_area_; }
    /// How many screens' area one effect may paint a frame.
    static constexpr double kDrawnScreens = 2;

protected:
    ParticleSystem() = default;

private:
    void configure(const ParticleConfig& config);
    void spawn();
    void count_drawn(Size screen);
    float random_minus1_1();

    // The side of the design canvas, for an effect updated with no view.
    static constexpr float kDesignSide = 1024;

    std::string file_;
    ParticleConfig config_;
    bool loaded_ = false;
    bool active_ = false;
    double elapsed_ = 0;
    double emit_accumulator_ = 0;
    int count_ = 0;
    int drawn_ = 0;
    double drawn_area_ = 0;
    std::vector<Particle> pool_;
    std::uint32_t random_state_ = 0x2545F491u;
};

}  // namespace engine
