/*
 * Flattens the director's visible scene into one run of numbers, in drawing order, for a canvas
 * whose y runs down. build clears the numbers, sets the canvas size that the culling tests need,
 * then walks the node tree, multiplying transforms on the way down. Each sprite, label or particle
 * system that may show appends a record that starts with its kind. Strings go in as indexes into a
 * name table, which build does not clear, so an index keeps its meaning from one build to the
 * next.
 */
#include "web/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

namespace web {
namespace {

using engine::AffineTransform;
using engine::Vec2;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr int kGlZero = 0, kGlOne = 1, kGlSrcColor = 0x300, kGlDstColor = 0x306;

float unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

Blend blend_of(int source, int destination) {
    // The destination is tested first, so a source of kGlDstColor with a destination of kGlOne
    // counts as additive, not multiply. Pairs not named here fall back to normal.
    if (destination == kGlOne) return Blend::additive;
    if (source == kGlDstColor || (source == kGlZero && destination == kGlSrcColor))
        return Blend::multiply;
    return Blend::normal;
}

void DrawList::build(engine::Director& director) {
    data_.clear();
    const engine::GLView* view = director.view();
    // Without a view there is no canvas size or scale, so the list stays empty.
    if (!view) return;
    canvas_ = view->frame_size();
    const float s = view->scale();
    // Design units (y up) to canvas pixels (y down).
    const AffineTransform to_canvas{s, 0, 0, -s, 0, canvas_.height};
    if (engine::Scene* scene = director.shown_scene()) add_node(*scene, to_canvas);
    // The fade comes last, so it covers the whole scene.
    if (const engine::Fade* fade = director.fade()) {
        if (const int black = fade->black_opacity(); black > 0) {
            data_.push_back(kFade);
            data_.push_back(static_cast<float>(black) / 255.0f);
        }
    }
}

const std::string& DrawList::name(int index) const {
    static const std::string none;
    return index >= 0 && index < name_count() ? names_[static_cast<size_t>(index)] : none;
}

int DrawList::intern(const std::string& name) {
    auto [it, added] = index_.try_emplace(name, static_cast<int>(names_.size()));
    if (added) names_.push_back(name);
    return it->second;
}

void DrawList::add_node(engine::Node& node, const AffineTransform& parent) {
    // A hidden node hides its whole subtree; children below z 0 go under their parent.
    if (!node.is_visible()) return;
    const AffineTransform to_canvas = parent.after(node.node_to_parent_transform());
    const auto& children = node.children();
    size_t i = 0;
    // This relies on the children being in ascending z order: the loop stops at the first one with
    // z 0 or more, and the rest are drawn after the node itself.
    for (; i < children.size() && children[i]->local_z() < 0; ++i)
        add_node(*children[i], to_canvas);
    switch (node.kind()) {
        case engine::NodeKind::sprite:
            add_sprite(static_cast<engine::Sprite&>(node), to_canvas);
            break;
        case engine::NodeKind::label:
            add_label(static_cast<engine::Label&>(node), to_canvas);
            break;
        case engine::NodeKind::particle:
            add_particles(static_cast<engine::ParticleSystem&>(node), to_canvas);
            break;
        default:
            break;
    }
    for (; i < children.size(); ++i) add_node(*children[i], to_canvas);
}

bool DrawList::picture_transform(const AffineTransform& to_canvas, engine::Size size,
                                 AffineTransform& out) const {
    // Nothing is appended before this test passes, so a picture that is skipped leaves no partial
    // record and its strings are not interned.
    if (size.width <= 0 || size.height <= 0) return false;
    const engine::Rect bounds = to_canvas.apply(engine::Rect{{0, 0}, size});
    // Parked far away, or simply off the edge.
    if (bounds.max_x() < 0 || bounds.min_x() > canvas_.width || bounds.max_y() < 0 ||
        bounds.min_y() > canvas_.height)
        return false;
    // Both sides must be tiny for a picture to be dropped; a long, very thin one is kept.
    if (bounds.size.width < 1e-3f && bounds.size.height < 1e-3f) return false;
    // A picture's rows run downwards; the node's content runs upwards.
    out = to_canvas.after(AffineTransform{1, 0, 0, -1, 0, size.height});
    return true;
}

void DrawList::push_transform(const AffineTransform& t) {
    data_.insert(data_.end(), {t.a, t.b, t.c, t.d, t.tx, t.ty});
}

void DrawList::add_sprite(engine::Sprite& sprite, const AffineTransform& to_canvas) {
    if (sprite.opacity() == 0 || sprite.image().empty()) return;
    const engine::Size size = sprite.content_size();
    AffineTransform t;
    if (!picture_transform(to_canvas, size, t)) return;
    data_.push_back(kSprite);
    data_.push_back(static_cast<float>(intern(sprite.image())));
    push_transform(t);
    data_.insert(data_.end(),
                 {size.width, size.height, static_cast<float>(sprite.opacity()) / 255.0f});
}

void DrawList::add_label(engine::Label& label, const AffineTransform& to_canvas) {
    if (label.opacity() == 0 || label.string().empty()) return;
    const engine::Size size = label.content_size();
    AffineTransform t;
    if (!picture_transform(to_canvas, size, t)) return;
    const engine::Color3B c = label.text_color();
    // The record is 16 numbers: kind, font, string, six for the transform, width, height, opacity,
    // three for the colour, and font size.
    data_.push_back(kLabel);
    data_.push_back(static_cast<float>(intern(label.font_file())));
    data_.push_back(static_cast<float>(intern(label.string())));
    push_transform(t);
    data_.insert(data_.end(),
                 {size.width, size.height, static_cast<float>(label.opacity()) / 255.0f,
                  c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, label.font_size()});
}

void DrawList::add_particles(engine::ParticleSystem& system, const AffineTransform& to_canvas) {
    const int count = system.particle_count();
    if (count == 0 || system.opacity() == 0) return;
    const engine::ParticleConfig& config = system.config();
    // An index of -1 says that there is no texture; name() returns an empty string for it.
    int texture = -1;
    if (!config.texture.empty()) texture = intern(config.texture);
    data_.push_back(kParticles);
    data_.push_back(static_cast<float>(texture));
    data_.push_back(static_cast<float>(blend_of(config.blend_source, config.blend_destination)));
    const size_t count_at = data_.size();
    // Holds the place of the count, which is known only once the loop has dropped empty and
    // off-canvas particles.
    data_.push_back(0);
    // A negative y_flipped mirrors the particles vertically, so both their y and their direction
    // of turning change sign.
    const float flip = config.y_flipped < 0 ? -1.0f : 1.0f;
    const float opacity = static_cast<float>(system.opacity()) / 255.0f;
    const engine::Particle* particles = system.particles();
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const engine::Particle& p = particles[i];
        if (p.size <= 0) continue;
        // A square of side `size` centred on the particle, turned clockwise by
        // its spin: the picture's top left corner at (-size/2, +size/2).
        const Vec2 centre{p.pos.x, p.pos.y * flip};
        const double spin = p.rotation * flip * kRadiansPerDegree;
        const float cs = static_cast<float>(std::cos(spin)) * p.size;
        const float sn = static_cast<float>(std::sin(spin)) * p.size;
        // Maps the unit square to the particle, so the transform carries its size as well. With no
        // spin, size 10 and centre (100, 50), (0, 0) goes to (95, 55) and (1, 1) to (105, 45).
        const AffineTransform square{
            cs, -sn, -sn, -cs, centre.x - 0.5f * cs + 0.5f * sn, centre.y + 0.5f * sn + 0.5f * cs};
        const AffineTransform t = to_canvas.after(square);
        const engine::Rect bounds = t.apply(engine::Rect{{0, 0}, {1, 1}});
        if (bounds.max_x() < 0 || bounds.min_x() > canvas_.width || bounds.max_y() < 0 ||
            bounds.min_y() > canvas_.height)
            continue;
        push_transform(t);
        // Each particle is ten numbers: six for the transform and four for the colour. The
        // system's opacity scales alpha before the clamp.
        data_.insert(data_.end(), {unit(p.color[0]), unit(p.color[1]), unit(p.color[2]),
                                   unit(p.color[3] * opacity)});
        ++kept;
    }
    if (kept == 0) {
        data_.resize(count_at - 4);
        return;
    }
    data_[count_at] = static_cast<float>(kept);
}

}  // namespace web
