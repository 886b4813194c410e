// What the director shows, as plain data in drawing order: one record per
// sprite, label and particle effect, then the fade's black. Each record is a
// run of textured quads with their corners already in world space (design
// units, y up), so a renderer only has to map the visible area onto its
// viewport and look the texture up; the simulator and tests can read it as is.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Director;
class Label;
class Node;
class ParticleSystem;
class Sprite;

/// A blend pair in GL's factor numbers, for straight (not premultiplied)
/// colours: the way particle files give it.
struct BlendPair {
    int source = 0x302;       // source alpha
    int destination = 0x303;  // one minus source alpha
    bool operator==(const BlendPair&) const = default;
};

/// Ordinary see-through drawing.
inline constexpr BlendPair kNormalBlend{};

/// What a record's quads are textured with.
struct TextureRef {
    enum class Kind : unsigned char { none, image, text };
    /// none: the quads are filled with their colour alone.
    Kind kind = Kind::none;
    /// The image file, or the font file of a text.
    std::string name;
    /// A label's text and its line height in design units.
    std::string text;
    float line_height = 0;
    bool operator==(const TextureRef&) const = default;
};

/// A colour with each channel from 0 to 1, alpha not multiplied in.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color4F&) const = default;
};

/// One quad: its corners in world space in the order of the texture's top
/// left, top right, bottom right and bottom left, and the colour its texture
/// is multiplied by.
struct DrawQuad {
    std::array<Vec2, 4> corners;
    Color4F color;
};

struct DrawRecord {
    enum class Kind : unsigned char { sprite, label, particles, fade };
    Kind kind = Kind::sprite;
    /// The node drawn; null for the fade.
    const Node* node = nullptr;
    TextureRef texture;
    BlendPair blend;
    /// The record's quads in DrawList::quads().
    size_t first_quad = 0, quad_count = 0;
};

/// The image files a subtree draws with (its sprites' images and its
/// particle effects' textures), each once, in drawing order.
std::vector<std::string> images_in(Node& root);

class DrawList {
public:
    /// Fills the list from what the director shows now: the shown scene,
    /// then the fade's black over it. Empty with no view.
    void build(const Director& director);

    const std::vector<DrawRecord>& records() const { return records_; }
    const std::vector<DrawQuad>& quads() const { return quads_; }
    std::span<const DrawQuad> quads_of(const DrawRecord& record) const {
        return {quads_.data() + record.first_quad, record.quad_count};
    }
    /// The visible area in design units, from (0, 0).
    Size visible_size() const { return visible_; }
    /// The view's screen in pixels and its pixels per design unit: world
    /// (x, y) lands on screen pixel (x s, height - y s).
    Size frame_size() const { return frame_; }
    float view_scale() const { return view_scale_; }

private:
    void add_sprite(const Sprite& sprite, const AffineTransform& world);
    void add_label(const Label& label, const AffineTransform& world);
    void add_particles(const ParticleSystem& system, const AffineTransform& world);
    // A rectangle of the node's own space (y up) as one quad, unless it has no
    // area or lies wholly outside the visible area.
    bool add_box(const AffineTransform& world, Size size, Color4F color);
    bool on_screen(const std::array<Vec2, 4>& corners) const;

    std::vector<DrawRecord> records_;
    std::vector<DrawQuad> quads_;
    std::vector<AffineTransform> transforms_;
    Size visible_;
    Size frame_;
    float view_scale_ = 1;
};

}  // namespace engine
