// Draws what the director shows: the node tree of the shown scene in drawing
// order (sprites, labels, particle effects), then the fade's black on top. The
// engine is y-up in design units; the output is y-down in pixels.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/geometry.h"

namespace engine {
class Director;
class Label;
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace player {

class TextureCache;
struct ImageTexture;

/// Where the game's screen lands on the output: output pixel = origin + game pixel × scale.
struct Placement {
    float x = 0, y = 0, scale = 1;
};

/// The placement that fits a screen of `game` pixels into `output` pixels, centred.
Placement fit(engine::Size game, engine::Size output);

class Renderer {
public:
    Renderer(SDL_Renderer* renderer, TextureCache& textures);

    /// Draws the shown scene and the fade into the current render target, which
    /// is cleared to black first; nothing is drawn outside the game's screen.
    void draw(engine::Director& director, Placement placement);

    /// Sprites, labels and particles submitted by the last draw.
    int drawn_nodes() const { return drawn_nodes_; }
    int drawn_particles() const { return drawn_particles_; }

private:
    void draw_node(engine::Node& node, const engine::AffineTransform& parent);
    void draw_content(engine::Node& node, const engine::AffineTransform& to_output);
    void draw_sprite(engine::Sprite& sprite, const engine::AffineTransform& to_output);
    void draw_label(engine::Label& label, const engine::AffineTransform& to_output);
    void draw_particles(engine::ParticleSystem& system, const engine::AffineTransform& to_output);
    // Copies a texture onto a rectangle of the node's own space under `to_output`.
    void copy(SDL_Texture* texture, const engine::AffineTransform& to_output,
              const engine::Rect& local);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    // Output pixels per design unit, for sizing text.
    float pixels_per_unit_ = 1;
    SDL_FRect clip_{};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawn_nodes_ = 0;
    int drawn_particles_ = 0;
};

}  // namespace player
