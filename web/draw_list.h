// What the page draws in one frame, as a flat array of floats it can read
// straight out of the module's memory: the shown scene's sprites, labels and
// particles in drawing order, then the fade's black. Every transform maps the
// node's picture (origin top left, y down, in its own pixels) onto the canvas
// (device pixels, y down), so the page only sets it and draws.
//
// Records, one after the other:
//   sprite:    1, image, a, b, c, d, e, f, width, height, alpha
//   label:     2, font, text, a, b, c, d, e, f, width, height, alpha, r, g, b, font size
//   particles: 3, texture (-1: none), blend, count, then per particle
//              a, b, c, d, e, f (the unit square onto the canvas), r, g, b, alpha
//   fade:      4, alpha
// Names (images, fonts, texts) are indices into the list's string table;
// colours and alphas run from 0 to 1.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"

namespace engine {
class Director;
class Label;
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace web {

/// How a particle effect's colours meet what is under them.
enum class Blend { normal = 0, additive = 1, multiply = 2 };

/// The canvas blending nearest to a particle file's GL blend pair.
Blend blend_of(int source, int destination);

class DrawList {
public:
    static constexpr float kSprite = 1, kLabel = 2, kParticles = 3, kFade = 4;

    /// Fills the list from what the director shows now.
    void build(engine::Director& director);

    const std::vector<float>& data() const { return data_; }
    /// The string of a name index; "" for an unknown one.
    const std::string& name(int index) const;
    int name_count() const { return static_cast<int>(names_.size()); }

private:
    void add_node(engine::Node& node, const engine::AffineTransform& parent);
    void add_sprite(engine::Sprite& sprite, const engine::AffineTransform& to_canvas);
    void add_label(engine::Label& label, const engine::AffineTransform& to_canvas);
    void add_particles(engine::ParticleSystem& system, const engine::AffineTransform& to_canvas);
    // The transform from a picture of `size` onto the canvas, or false when it
    // lands wholly off the canvas or has no area.
    bool picture_transform(const engine::AffineTransform& to_canvas, engine::Size size,
                           engine::AffineTransform& out) const;
    void push_transform(const engine::AffineTransform& t);
    int intern(const std::string& name);

    std::vector<float> data_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> index_;
    engine::Size canvas_;
};

}  // namespace web
