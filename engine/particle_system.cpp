#include "engine/particle_system.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/director.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
float radians(double degrees) {
    return static_cast<float>(degrees * kPi / 180.0);
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Blend factors the renderer understands; anything else falls back to normal blending.
bool known_blend(int f) {
    return f == 0 || f == 1 || (f >= 768 && f <= 776);
}

// A file's number as an int. Clamped first: casting a double beyond int's range
// is undefined, and files do hold values like 1e300.
int to_int(double v) {
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

ParticleConfig ParticleConfig::from_dict(const plist::Dict& d) {
    using plist::number_or;
    ParticleConfig c;
    // Every number is held within a million (px, s, degrees): far beyond any real
    // effect, and small enough that a particle's float position, size and spin stay
    // finite all its life. A file's 1e300 would otherwise become inf, then NaN.
    constexpr double kLimit = 1e6;
    auto n = [&](std::string_view key, double fallback = 0) {
        return std::clamp(number_or(d, key, fallback), -kLimit, kLimit);
    };
    c.emitter_type = n("emitterType") == 1 ? 1 : 0;
    c.max_particles = to_int(n("maxParticles"));
    if (c.max_particles <= 0) c.max_particles = 1;
    c.max_particles = std::min(c.max_particles, 5000);
    c.duration = n("duration");
    c.source_variance = {static_cast<float>(n("sourcePositionVariancex")),
                         static_cast<float>(n("sourcePositionVariancey"))};
    c.angle = n("angle");
    c.angle_variance = n("angleVariance");
    c.lifespan = n("particleLifespan");
    if (c.lifespan <= 0) c.lifespan = 0.05;
    c.lifespan_variance = n("particleLifespanVariance");
    c.start_size = n("startParticleSize");
    c.start_size_variance = n("startParticleSizeVariance");
    c.finish_size = n("finishParticleSize");
    c.finish_size_variance = n("finishParticleSizeVariance");
    c.rotation_start = n("rotationStart");
    c.rotation_start_variance = n("rotationStartVariance");
    c.rotation_end = n("rotationEnd");
    c.rotation_end_variance = n("rotationEndVariance");
    static const char* const channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::string ch = channels[i];
        c.start_color[i] = static_cast<float>(n("startColor" + ch));
        c.start_color_variance[i] = static_cast<float>(n("startColorVariance" + ch));
        c.finish_color[i] = static_cast<float>(n("finishColor" + ch));
        c.finish_color_variance[i] = static_cast<float>(n("finishColorVariance" + ch));
    }
    c.blend_source = to_int(n("blendFuncSource", 770));
    c.blend_destination = to_int(n("blendFuncDestination", 771));
    if (!known_blend(c.blend_source) || !known_blend(c.blend_destination)) {
        c.blend_source = 770;
        c.blend_destination = 771;
    }
    // Textures are not premultiplied: the editor's (1, 771) means normal blending.
    if (c.blend_source == 1 && c.blend_destination == 771) c.blend_source = 770;
    c.speed = n("speed");
    c.speed_variance = n("speedVariance");
    c.gravity = {static_cast<float>(n("gravityx")), static_cast<float>(n("gravityy"))};
    c.radial_accel = n("radialAcceleration");
    c.radial_accel_variance = n("radialAccelVariance");
    c.tangential_accel = n("tangentialAcceleration");
    c.tangential_accel_variance = n("tangentialAccelVariance");
    c.rotation_is_dir = n("rotationIsDir") != 0;
    c.max_radius = n("maxRadius");
    c.max_radius_variance = n("maxRadiusVariance");
    c.min_radius = n("minRadius");
    c.min_radius_variance = n("minRadiusVariance");
    c.rotate_per_second = n("rotatePerSecond");
    c.rotate_per_second_variance = n("rotatePerSecondVariance");
    c.y_flipped = n("yCoordFlipped", 1) < 0 ? -1.0f : 1.0f;
    c.texture_file = plist::text_or_empty(d, "textureFileName");
    return c;
}

namespace {

// Bytes of gzip or zlib data inflated whole (zlib tells the two apart by their
// header); nothing when they are damaged or cut short, or would inflate past
// what any asset may be.
std::optional<std::vector<unsigned char>> inflate_all(const std::vector<unsigned char>& in) {
    constexpr size_t kMaxBytes = 64 << 20;
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<unsigned char> out;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= kMaxBytes) break;
        const size_t at = out.size();
        out.resize(std::min(kMaxBytes, at + std::max<size_t>(in.size() * 4, 64 << 10)));
        z.next_out = out.data() + at;
        z.avail_out = static_cast<uInt>(out.size() - at);
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
        // No input left and none of it finished the stream: cut short.
        if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

// The image file carried in a particle file's textureImageData: base64 text
// (or a <data> element's bytes), gzip- or zlib-compressed as its first bytes
// say, else the image file as it is. Empty for no embedded image; nothing for
// one that cannot be unpacked.
std::optional<std::vector<unsigned char>> embedded_image(const plist::Dict& dict) {
    auto it = dict.find("textureImageData");
    if (it == dict.end()) return std::vector<unsigned char>{};
    std::vector<unsigned char> bytes;
    if (const auto* text = std::get_if<std::string>(&it->second.v)) {
        auto decoded = plist::decode_base64_strict(*text);
        if (!decoded) return std::nullopt;
        bytes = std::move(*decoded);
    } else if (const auto* data = std::get_if<plist::Data>(&it->second.v)) {
        bytes = *data;
    }
    const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    const bool zlib = !bytes.empty() && bytes[0] == 0x78;
    if (gzip || zlib) return inflate_all(bytes);
    return bytes;
}

// An asset named relative to the folder of the asset `file`.
std::string beside(const std::string& file, const std::string& name) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? name : file.substr(0, slash + 1) + name;
}

// A particle file as read: its settings, or nothing when it is missing or broken.
struct LoadedFile {
    bool ok = false;
    ParticleConfig config;
};

// The texture of a particle file. The image embedded in the file wins whenever
// its data is not empty, as the particle editor's own runtime does; only
// without it is textureFileName looked for, beside the file. An embedded image
// that cannot be read is a missing asset, with no fall back to the named file.
// The embedded image is held in memory under the file's name and key, so every
// front end reads it as it reads any image.
std::string load_texture(const std::string& file, const plist::Dict& dict,
                         const std::string& texture_file) {
    std::optional<std::vector<unsigned char>> embedded = embedded_image(dict);
    if (!embedded || !embedded->empty()) {
        std::string name = file + ":textureImageData";
        int width = 0, height = 0;
        if (embedded &&
            !Assets::decode_rgba_bytes(embedded->data(), embedded->size(), width, height).empty()) {
            Assets::add_memory_file(name, std::move(*embedded));
        } else {
            Assets::report_missing(name, "not a readable embedded image");
        }
        return name;
    }
    return texture_file.empty() ? std::string() : beside(file, texture_file);
}

// Each particle file is read and parsed once: the completion stars are made
// again and again, and reading and parsing their file every time cost tens of
// microseconds in the frame that made them. Forgotten with the asset caches.
const LoadedFile& load(const std::string& file) {
    static std::unordered_map<std::string, LoadedFile> files;
    static unsigned generation = 0;
    if (generation != Assets::cache_generation()) {
        files.clear();
        generation = Assets::cache_generation();
    }
    auto [it, fresh] = files.try_emplace(file);
    LoadedFile& loaded = it->second;
    if (!fresh) return loaded;
    if (auto bytes = Assets::read(file)) {
        plist::ParseResult parsed = plist::parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (parsed.root) {
            loaded.ok = true;
            loaded.config = ParticleConfig::from_dict(*parsed.root);
            loaded.config.texture = load_texture(file, *parsed.root, loaded.config.texture_file);
            // The texture is looked at now, not only when a front end draws it:
            // a missing one is then reported wherever the game runs, headless too.
            if (!loaded.config.texture.empty()) Assets::image(loaded.config.texture);
        } else {
            log("particle file %s, line %d: %s", file.c_str(), parsed.line, parsed.error.c_str());
            Assets::report_missing(file, "not a readable particle file");
        }
    }
    return loaded;
}

}  // namespace

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    RefPtr<ParticleSystem> system(new ParticleSystem());
    system->file_ = file;
    if (const LoadedFile& loaded = load(file); loaded.ok) system->configure(loaded.config);
    return system;
}

RefPtr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config, std::string file) {
    RefPtr<ParticleSystem> system(new ParticleSystem());
    system->file_ = std::move(file);
    system->configure(config);
    // Settings made by hand name their texture beside the file, if at all.
    if (system->config_.texture.empty() && !config.texture_file.empty())
        system->config_.texture = beside(system->file_, config.texture_file);
    return system;
}

ParticleSystem::~ParticleSystem() {
    if (Director* director = Director::existing()) director->remove_particle_system(this);
}

void ParticleSystem::configure(const ParticleConfig& config) {
    config_ = config;
    loaded_ = true;
    active_ = true;
    pool_.assign(static_cast<size_t>(config_.max_particles), Particle{});
    Director::instance().add_particle_system(this);
}

float ParticleSystem::random_minus1_1() {
    // xorshift32: cheap, and the same stream on every run.
    random_state_ ^= random_state_ << 13;
    random_state_ ^= random_state_ >> 17;
    random_state_ ^= random_state_ << 5;
    return static_cast<float>(random_state_ / 4294967295.0 * 2.0 - 1.0);
}

void ParticleSystem::spawn() {
    const ParticleConfig& c = config_;
    Particle& p = pool_[static_cast<size_t>(count_++)];
    auto var = [this](double base, double variance) {
        return static_cast<float>(base + variance * random_minus1_1());
    };
    p = Particle{};
    p.total = p.remaining = std::max(0.0f, var(c.lifespan, c.lifespan_variance));
    p.pos = {c.source_variance.x * random_minus1_1(), c.source_variance.y * random_minus1_1()};
    const float a = radians(var(c.angle, c.angle_variance));
    if (c.emitter_type == 0) {
        const float speed = var(c.speed, c.speed_variance);
        p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
        p.radial_accel = var(c.radial_accel, c.radial_accel_variance);
        p.tangential_accel = var(c.tangential_accel, c.tangential_accel_variance);
    } else {
        p.angle = a;
        p.angle_speed = radians(var(c.rotate_per_second, c.rotate_per_second_variance));
        p.radius = var(c.max_radius, c.max_radius_variance);
        const float end_radius = var(c.min_radius, c.min_radius_variance);
        p.radius_speed = p.total > 0 ? (end_radius - p.radius) / p.total : 0;
    }
    p.size0 = std::max(0.0f, var(c.start_size, c.start_size_variance));
    p.size1 =
        c.finish_size == -1 ? p.size0 : std::max(0.0f, var(c.finish_size, c.finish_size_variance));
    p.size = p.size0;
    for (int i = 0; i < 4; ++i) {
        p.color0[i] = clamp01(var(c.start_color[i], c.start_color_variance[i]));
        p.color1[i] = clamp01(var(c.finish_color[i], c.finish_color_variance[i]));
        p.color[i] = p.color0[i];
    }
    p.rotation0 = var(c.rotation_start, c.rotation_start_variance);
    p.rotation1 = var(c.rotation_end, c.rotation_end_variance);
    if (c.emitter_type == 0 && c.rotation_is_dir) {
        const float heading =
            static_cast<float>(-std::atan2(p.velocity.y, p.velocity.x) * 180.0 / kPi);
        p.rotation1 += heading - p.rotation0;
        p.rotation0 = heading;
    }
    p.rotation = p.rotation0;
}

void ParticleSystem::update(float dt) {
    if (!loaded_) return;
    const ParticleConfig& c = config_;
    const Size screen = Director::instance().visible_size();
    // No particle is drawn larger than the screen it is seen on.
    const float max_size = screen.width > 0 ? std::max(screen.width, screen.height) : kDesignSide;
    if (active_) {
        const double interval = c.lifespan / c.max_particles;
        if (count_ < c.max_particles) emit_accumulator_ += dt;
        while (count_ < c.max_particles && emit_accumulator_ > interval) {
            spawn();
            emit_accumulator_ -= interval;
        }
        elapsed_ += dt;
        if (c.duration >= 0 && elapsed_ > c.duration) {
            active_ = false;
            elapsed_ = emit_accumulator_ = 0;
        }
    }
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.remaining -= dt;
        if (p.remaining <= 0) {
            p = pool_[static_cast<size_t>(--count_)];
            continue;
        }
        if (c.emitter_type == 0) {
            const float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            const Vec2 n = len > 0 ? Vec2{p.pos.x / len, p.pos.y / len} : Vec2{};
            const Vec2 radial = n * p.radial_accel;
            const Vec2 tangent = Vec2{-n.y, n.x} * p.tangential_accel;
            p.velocity = p.velocity + (radial + tangent + c.gravity) * dt;
            p.pos = p.pos + p.velocity * dt;
        } else {
            p.angle += p.angle_speed * dt;
            p.radius += p.radius_speed * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        const float k = p.total > 0 ? p.remaining / p.total : 0;
        p.size = std::clamp(p.size1 + (p.size0 - p.size1) * k, 0.0f, max_size);
        for (int ch = 0; ch < 4; ++ch)
            p.color[ch] = p.color1[ch] + (p.color0[ch] - p.color1[ch]) * k;
        p.rotation = p.rotation1 + (p.rotation0 - p.rotation1) * k;
        ++i;
    }
    count_drawn(screen);
}

void ParticleSystem::count_drawn(Size screen) {
    // A low-end phone's GPU fills about eight screens of pixels a frame at 60
    // frames a second. The background, the patient and the tray take about
    // three of them, and a screen shows at most two effects at once, so one
    // effect may paint at most two screens' area a frame: room for one
    // particle as large as the screen allows and then some. Particles past that
    // are simulated but not drawn: the oldest stay, as the eye expects.
    const double area =
        screen.width > 0 ? double(screen.width) * screen.height : double(kDesignSide) * kDesignSide;
    const double scale = double(scale_x()) * scale_y();
    const double budget = kDrawnScreens * area;
    drawn_ = 0;
    drawn_area_ = 0;
    for (int i = 0; i < count_; ++i) {
        const double size = pool_[static_cast<size_t>(i)].size;
        const double a = size * size * std::abs(scale);
        if (drawn_area_ + a > budget) break;
        drawn_area_ += a;
        ++drawn_;
    }
}

}  // namespace engine
