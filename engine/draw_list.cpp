/*
 * Turns what the director shows into flat records and quads, rebuilt from nothing on each build. A
 * walk in drawing order keeps a stack of world transforms, and the node being visited turns its
 * rectangle or its particles into world-space quads through the top entry. A record is stored only
 * when at least one of its quads passes the visibility test, which reads the visible size set
 * before the walk. Records point into the quad list by index, so the two belong together.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/drawing_order.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

namespace engine {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Brings a colour channel back into 0 to 1, the range a quad's colour promises.
float unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// Hidden nodes count too, because this walk has no visibility test. The search through the names
// found so far drops repeats while keeping first-seen order.
std::vector<std::string> images_in(Node& root) {
    std::vector<std::string> names;
    walk_in_drawing_order(root, [&names](Node& node) {
        std::string name;
        if (node.kind() == NodeKind::sprite) name = static_cast<const Sprite&>(node).image();
        if (node.kind() == NodeKind::particle)
            name = static_cast<const ParticleSystem&>(node).config().texture;
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    });
    return names;
}

// With no view both lists end up empty, but the sizes and the scale keep the values of the build
// before.
void DrawList::build(const Director& director) {
    records_.clear();
    quads_.clear();
    const GLView* view = director.view();
    if (!view) return;
    visible_ = view->visible_size();
    frame_ = view->frame_size();
    view_scale_ = view->scale();
    if (Scene* scene = director.shown_scene()) {
        // One entry stands in for the scene's parent, so back() has something to read when the
        // root enters.
        transforms_.assign(1, AffineTransform{});
        walk_in_drawing_order(
            *scene,
            [this](Node& node) {
                // A hidden node hides its whole subtree.
                if (!node.is_visible()) return false;
                // Pushed only for a node that is entered. A hidden node returns before this and
                // gets no leave call, so pushes and pops stay paired.
                transforms_.push_back(transforms_.back().after(node.node_to_parent_transform()));
                return true;
            },
            [this](Node& node) {
                // Children below z 0 have been entered and left by now, so the top entry is this
                // node's own again.
                const AffineTransform& world = transforms_.back();
                switch (node.kind()) {
                    case NodeKind::sprite:
                        add_sprite(static_cast<const Sprite&>(node), world);
                        break;
                    case NodeKind::label:
                        add_label(static_cast<const Label&>(node), world);
                        break;
                    case NodeKind::particle:
                        add_particles(static_cast<const ParticleSystem&>(node), world);
                        break;
                    default:
                        break;
                }
            },
            [this](Node&) { transforms_.pop_back(); });
    }
    // Comes after the walk so that the black lies over everything; an opacity of 51 gives alpha
    // 0.2.
    if (const Fade* fade = director.fade()) {
        if (const int black = fade->black_opacity(); black > 0) {
            DrawRecord record;
            record.kind = DrawRecord::Kind::fade;
            record.first_quad = quads_.size();
            if (add_box({}, visible_, {0, 0, 0, static_cast<float>(black) / 255.0f})) {
                record.quad_count = 1;
                records_.push_back(std::move(record));
            }
        }
    }
}

// Tests the box around the corners, so a turned quad may be kept though only its box overlaps the
// view. Touching an edge counts: with a visible width of 480, a quad from x 480 to 500 stays and
// one from 481 goes.
bool DrawList::on_screen(const std::array<Vec2, 4>& corners) const {
    float lx = corners[0].x, hx = lx, ly = corners[0].y, hy = ly;
    for (const Vec2& c : corners) {
        lx = std::min(lx, c.x), hx = std::max(hx, c.x);
        ly = std::min(ly, c.y), hy = std::max(hy, c.y);
    }
    // Parked far away, or simply off an edge.
    return hx >= 0 && lx <= visible_.width && hy >= 0 && ly <= visible_.height;
}

// False means nothing was appended, so the caller can drop its record without leaving a stray quad
// behind.
bool DrawList::add_box(const AffineTransform& world, Size size, Color4F color) {
    if (size.width <= 0 || size.height <= 0) return false;
    const DrawQuad quad{
        {world.apply(Vec2{0, size.height}), world.apply(Vec2{size.width, size.height}),
         world.apply(Vec2{size.width, 0}), world.apply(Vec2{0, 0})},
        color};
    if (!on_screen(quad.corners)) return false;
    quads_.push_back(quad);
    return true;
}

void DrawList::add_sprite(const Sprite& sprite, const AffineTransform& world) {
    // A missing image gives a sprite of no size, which draws nothing.
    if (sprite.opacity() == 0 || sprite.image().empty()) return;
    DrawRecord record;
    record.kind = DrawRecord::Kind::sprite;
    record.node = &sprite;
    record.texture.kind = TextureRef::Kind::image;
    record.texture.name = sprite.image();
    // Must be taken before add_box appends, as it is the index the new quad will get.
    record.first_quad = quads_.size();
    if (!add_box(world, sprite.content_size(), {1, 1, 1, sprite.opacity() / 255.0f})) return;
    record.quad_count = 1;
    records_.push_back(std::move(record));
}

// The text colour travels in the quad, so labels that differ only in colour have equal texture
// references.
void DrawList::add_label(const Label& label, const AffineTransform& world) {
    if (label.opacity() == 0 || label.string().empty()) return;
    const Color3B c = label.text_color();
    DrawRecord record;
    record.kind = DrawRecord::Kind::label;
    record.node = &label;
    record.texture.kind = TextureRef::Kind::text;
    record.texture.name = label.font_file();
    record.texture.text = label.string();
    record.texture.line_height = label.font_size();
    record.first_quad = quads_.size();
    // A missing font gives a label of no size.
    if (!add_box(world, label.content_size(),
                 {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, label.opacity() / 255.0f}))
        return;
    record.quad_count = 1;
    records_.push_back(std::move(record));
}

void DrawList::add_particles(const ParticleSystem& system, const AffineTransform& world) {
    // Only what fits the effect's drawing budget; the rest live on undrawn.
    const int count = system.drawn_count();
    if (count == 0 || system.opacity() == 0) return;
    const ParticleConfig& config = system.config();
    DrawRecord record;
    record.kind = DrawRecord::Kind::particles;
    record.node = &system;
    record.blend = {config.blend_source, config.blend_destination};
    if (!config.texture.empty()) {
        record.texture.kind = TextureRef::Kind::image;
        record.texture.name = config.texture;
    }
    record.first_quad = quads_.size();
    // A negative y_flipped mirrors both the particle's height and the sense of its spin.
    const float flip = config.y_flipped < 0 ? -1.0f : 1.0f;
    const float opacity = system.opacity() / 255.0f;
    const Particle* particles = system.particles();
    for (int i = 0; i < count; ++i) {
        const Particle& p = particles[i];
        if (p.size <= 0) continue;
        // A square of side `size` centred on the particle, turned clockwise by
        // its spin: corner (dx, dy) goes to (dx c + dy s, -dx s + dy c).
        const Vec2 centre{p.pos.x, p.pos.y * flip};
        const double spin = p.rotation * flip * kRadiansPerDegree;
        const float h = p.size / 2;
        // Both factors already include the half side. For size 10, no spin puts the first corner
        // at (-5, 5) from the centre; a quarter turn makes cs 0 and sn 5, which moves it to (5,
        // 5), clockwise.
        const float cs = static_cast<float>(std::cos(spin)) * h;
        const float sn = static_cast<float>(std::sin(spin)) * h;
        const DrawQuad quad{
            {world.apply(centre + Vec2{-cs + sn, sn + cs}),
             world.apply(centre + Vec2{cs + sn, -sn + cs}),
             world.apply(centre + Vec2{cs - sn, -sn - cs}),
             world.apply(centre + Vec2{-cs - sn, sn - cs})},
            {unit(p.color[0]), unit(p.color[1]), unit(p.color[2]), unit(p.color[3] * opacity)}};
        // Particles are tested one by one, so an effect partly off the view keeps just the quads
        // that reach it.
        if (on_screen(quad.corners)) quads_.push_back(quad);
    }
    // Counted from the list's growth, since particles may have been skipped: from 7 quads to 10
    // gives 3.
    record.quad_count = quads_.size() - record.first_quad;
    if (record.quad_count > 0) records_.push_back(std::move(record));
}

}  // namespace engine
