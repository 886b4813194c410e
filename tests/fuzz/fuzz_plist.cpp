// Any bytes either fail to parse as a particle file or give an emitter that
// runs a few hundred frames within its pool, every particle's numbers finite
// and its colours and size in range: a hostile file can cost neither memory
// nor time beyond what a real effect costs. The same bytes are then loaded as
// a particle file, texture and all: an embedded image either is refused (and
// reported) or decodes to the size its reading gives.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/plist.h"

namespace {

// Frames of effect per input: five seconds of game at 60 a second.
constexpr int kFrames = 300;
// The pool a file may ask for at most.
constexpr int kMaxPool = 5000;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_plist: %s\n", what);
    std::abort();
}

bool finite(engine::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool unit(float v) {
    return v >= -1e-4f && v <= 1.0001f;
}

void check_particle(const engine::Particle& p) {
    check(finite(p.pos) && finite(p.velocity), "a particle's position or velocity is not finite");
    check(std::isfinite(p.size) && p.size >= 0, "a particle's size is negative or not finite");
    check(std::isfinite(p.rotation), "a particle's spin is not finite");
    check(std::isfinite(p.remaining) && p.remaining > 0 && p.remaining <= p.total,
          "a live particle's remaining life is out of range");
    for (float c : p.color) check(unit(c), "a particle's colour is outside 0..1");
}

// The bytes as the particle file "fuzz.plist", loaded the way the game loads one.
void check_loaded_file(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::set_debug_log_sink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    // A fresh start each time: the particle file cache goes with the asset caches.
    engine::Assets::clear_caches();
    engine::Assets::add_memory_file("fuzz.plist", std::vector<unsigned char>(data, data + size));
    auto system = engine::ParticleSystem::create("fuzz.plist");
    check(system->is_loaded(), "a file that parses does not load");
    const std::string& texture = system->config().texture;
    if (texture.empty()) return;
    const engine::ImageInfo info = engine::Assets::image(texture);
    int width = -1, height = -1;
    const std::vector<unsigned char> rgba = engine::Assets::decode_rgba(texture, width, height);
    if (rgba.empty()) {
        check(width == 0 && height == 0, "a refused texture has a size");
        return;
    }
    check(info.ok && width == info.width && height == info.height,
          "a texture decodes to another size than its reading gives");
    check(rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
          "a texture's pixels do not fill it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::plist::ParseResult parsed =
        engine::plist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    check(parsed.root.has_value() == parsed.error.empty(),
          "a parse gives neither a root nor an error");
    if (!parsed.root) return 0;

    const engine::ParticleConfig config = engine::ParticleConfig::from_dict(*parsed.root);
    check(config.max_particles >= 1 && config.max_particles <= kMaxPool,
          "the pool size is unguarded");
    check(std::isfinite(config.lifespan) && config.lifespan > 0, "the lifespan is unguarded");

    auto system = engine::ParticleSystem::create(config, "fuzz.plist");
    for (int frame = 0; frame < kFrames; ++frame) {
        system->update(1.0f / 60);
        const int count = system->particle_count();
        check(count >= 0 && count <= config.max_particles,
              "more live particles than the pool holds");
        for (int i = 0; i < count; ++i) check_particle(system->particles()[i]);
    }
    check_loaded_file(data, size);
    return 0;
}
