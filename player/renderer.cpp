#include "player/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "player/texture_cache.h"

namespace player {
namespace {

using engine::AffineTransform;
using engine::Vec2;

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

SDL_BlendFactor sdl_factor(int gl) {
    switch (gl) {
        case 0:
            return SDL_BLENDFACTOR_ZERO;
        case 1:
            return SDL_BLENDFACTOR_ONE;
        case 0x300:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case 0x301:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case 0x303:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case 0x304:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case 0x305:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case 0x306:
            return SDL_BLENDFACTOR_DST_COLOR;
        case 0x307:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        default:
            return SDL_BLENDFACTOR_SRC_ALPHA;  // 0x302, and SRC_ALPHA_SATURATE, which SDL lacks
    }
}

// The particle file's blend pair as SDL blending. The two usual pairs are SDL's
// own modes, which every renderer has; the others need custom blending.
SDL_BlendMode blend_mode(int source, int destination) {
    if (source == 0x302 && destination == 0x303) return SDL_BLENDMODE_BLEND;
    if (source == 0x302 && destination == 1) return SDL_BLENDMODE_ADD;
    return SDL_ComposeCustomBlendMode(sdl_factor(source), sdl_factor(destination),
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// The nearest built-in mode, for renderers without custom blending (software).
SDL_BlendMode fallback_mode(int source, int destination) {
    if (destination == 1) return SDL_BLENDMODE_ADD;
    if (source == 0x306 || source == 0) return SDL_BLENDMODE_MOD;
    return SDL_BLENDMODE_BLEND;
}

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

bool overlaps(const SDL_FRect& clip, const Vec2* corners, int count) {
    float lx = corners[0].x, hx = lx, ly = corners[0].y, hy = ly;
    for (int i = 1; i < count; ++i) {
        lx = std::min(lx, corners[i].x);
        hx = std::max(hx, corners[i].x);
        ly = std::min(ly, corners[i].y);
        hy = std::max(hy, corners[i].y);
    }
    return hx >= clip.x && lx <= clip.x + clip.w && hy >= clip.y && ly <= clip.y + clip.h;
}

}  // namespace

Placement fit(engine::Size game, engine::Size output) {
    if (game.width <= 0 || game.height <= 0) return {};
    const float scale = std::min(output.width / game.width, output.height / game.height);
    return {(output.width - game.width * scale) / 2, (output.height - game.height * scale) / 2,
            scale};
}

Renderer::Renderer(SDL_Renderer* renderer, TextureCache& textures)
    : renderer_(renderer), textures_(textures) {}

void Renderer::draw(engine::Director& director, Placement placement) {
    drawn_nodes_ = drawn_particles_ = 0;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const engine::GLView* view = director.view();
    if (!view) return;
    const engine::Size frame = view->frame_size();
    const float k = placement.scale;
    pixels_per_unit_ = view->scale() * k;
    // Design units (y up) to output pixels (y down): scale, flip, place.
    const AffineTransform to_output{pixels_per_unit_,  0,           0,
                                    -pixels_per_unit_, placement.x, placement.y + frame.height * k};
    clip_ = {placement.x, placement.y, frame.width * k, frame.height * k};
    const SDL_Rect clip{
        static_cast<int>(std::lround(clip_.x)), static_cast<int>(std::lround(clip_.y)),
        static_cast<int>(std::lround(clip_.w)), static_cast<int>(std::lround(clip_.h))};
    SDL_RenderSetClipRect(renderer_, &clip);

    if (engine::Scene* scene = director.shown_scene()) draw_node(*scene, to_output);
    if (const engine::Fade* fade = director.fade()) {
        if (const int black = fade->black_opacity(); black > 0) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, static_cast<Uint8>(black));
            SDL_RenderFillRectF(renderer_, &clip_);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::draw_node(engine::Node& node, const AffineTransform& parent) {
    // A hidden node hides its whole subtree.
    if (!node.is_visible()) return;
    const AffineTransform to_output = parent.after(node.node_to_parent_transform());
    const auto& children = node.children();
    size_t i = 0;
    // Children below z 0 are drawn under their parent, the rest over it.
    for (; i < children.size() && children[i]->local_z() < 0; ++i)
        draw_node(*children[i], to_output);
    draw_content(node, to_output);
    for (; i < children.size(); ++i) draw_node(*children[i], to_output);
}

void Renderer::draw_content(engine::Node& node, const AffineTransform& to_output) {
    switch (node.kind()) {
        case engine::NodeKind::sprite:
            draw_sprite(static_cast<engine::Sprite&>(node), to_output);
            break;
        case engine::NodeKind::label:
            draw_label(static_cast<engine::Label&>(node), to_output);
            break;
        case engine::NodeKind::particle:
            draw_particles(static_cast<engine::ParticleSystem&>(node), to_output);
            break;
        default:
            break;
    }
}

void Renderer::draw_sprite(engine::Sprite& sprite, const AffineTransform& to_output) {
    if (sprite.opacity() == 0 || sprite.image().empty()) return;
    const ImageTexture* image = textures_.image(sprite.image());
    if (!image || !image->texture) return;
    SDL_SetTextureColorMod(image->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image->texture, static_cast<Uint8>(sprite.opacity()));
    // The kept part of the image, in the node's own space (y up); the content
    // is the image's size, so one image pixel is one unit.
    const engine::Size content = sprite.content_size();
    const float kx = content.width / image->width, ky = content.height / image->height;
    const SDL_Rect& a = image->area;
    copy(image->texture, to_output,
         {{a.x * kx, (image->height - a.y - a.h) * ky}, {a.w * kx, a.h * ky}});
}

void Renderer::draw_label(engine::Label& label, const AffineTransform& to_output) {
    if (label.opacity() == 0 || label.string().empty()) return;
    // Rendered at the size it has on the output before the node's own scale,
    // so a pulsing label does not make new text every frame.
    const int pixels = static_cast<int>(std::lround(label.font_size() * pixels_per_unit_));
    SDL_Texture* texture = textures_.text(label, pixels);
    if (!texture) return;
    const engine::Color3B c = label.text_color();
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(label.opacity()));
    copy(texture, to_output, {{0, 0}, label.content_size()});
}

void Renderer::copy(SDL_Texture* texture, const AffineTransform& m, const engine::Rect& local) {
    const Vec2 corners[4] = {m.apply(local.origin), m.apply(Vec2{local.max_x(), local.min_y()}),
                             m.apply(Vec2{local.min_x(), local.max_y()}),
                             m.apply(Vec2{local.max_x(), local.max_y()})};
    if (!overlaps(clip_, corners, 4)) return;  // parked far off screen
    // The rectangle's x axis and y axis (upwards) as they land on the output.
    const Vec2 u = corners[1] - corners[0];
    const Vec2 v = corners[2] - corners[0];
    if (std::abs(u.y) < 1e-4f && std::abs(v.x) < 1e-4f) {
        // Unturned: edges on whole pixels, so every renderer puts them in the
        // same place and they stay sharp.
        const float left = std::round(std::min(corners[0].x, corners[1].x));
        const float right = std::round(std::max(corners[0].x, corners[1].x));
        const float top = std::round(std::min(corners[0].y, corners[2].y));
        const float bottom = std::round(std::max(corners[0].y, corners[2].y));
        if (right <= left || bottom <= top) return;
        const SDL_FRect dst{left, top, right - left, bottom - top};
        const int flip = (u.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (v.y > 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    } else {
        const float width = std::hypot(u.x, u.y);
        const float height = std::hypot(v.x, v.y);
        if (width < 1e-3f || height < 1e-3f) return;
        // SDL turns clockwise on a y-down output, like the game.
        const double angle = std::atan2(u.y, u.x) * kDegreesPerRadian;
        // Upright content has its up axis a quarter turn anticlockwise from
        // its x axis; the other way round it is mirrored.
        const bool mirrored = u.x * v.y - u.y * v.x > 0;
        const Vec2 centre =
            m.apply(local.origin + Vec2{local.size.width / 2, local.size.height / 2});
        const SDL_FRect dst{centre.x - width / 2, centre.y - height / 2, width, height};
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }
    ++drawn_nodes_;
}

void Renderer::draw_particles(engine::ParticleSystem& system, const AffineTransform& m) {
    const int count = system.particle_count();
    if (count == 0 || system.opacity() == 0) return;
    const engine::ParticleConfig& config = system.config();
    SDL_Texture* texture = nullptr;
    if (!config.texture.empty()) texture = textures_.particle_image(config.texture);
    const float flip = config.y_flipped < 0 ? -1.0f : 1.0f;
    const float opacity = system.opacity() / 255.0f;
    const engine::Particle* particles = system.particles();
    vertices_.clear();
    indices_.clear();
    for (int i = 0; i < count; ++i) {
        const engine::Particle& p = particles[i];
        if (p.size <= 0) continue;
        // A quad of side `size` centred on the particle, turned clockwise by its spin.
        const Vec2 centre{p.pos.x, p.pos.y * flip};
        const double spin = p.rotation * flip / kDegreesPerRadian;
        const float h = p.size / 2;
        const float cs = static_cast<float>(std::cos(spin)) * h;
        const float sn = static_cast<float>(std::sin(spin)) * h;
        // Corner (dx, dy) turned clockwise in y-up space: (dx c + dy s, -dx s + dy c).
        const Vec2 corners[4] = {
            m.apply(centre + Vec2{-cs + sn, sn + cs}), m.apply(centre + Vec2{cs + sn, -sn + cs}),
            m.apply(centre + Vec2{cs - sn, -sn - cs}), m.apply(centre + Vec2{-cs - sn, sn - cs})};
        if (!overlaps(clip_, corners, 4)) continue;
        const SDL_Color colour{channel(p.color[0]), channel(p.color[1]), channel(p.color[2]),
                               channel(p.color[3] * opacity)};
        static constexpr SDL_FPoint kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int base = static_cast<int>(vertices_.size());
        for (int c = 0; c < 4; ++c) {
            vertices_.push_back({{corners[c].x, corners[c].y}, colour, kUv[c]});
        }
        for (int index : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + index);
    }
    if (vertices_.empty()) return;
    const SDL_BlendMode mode = blend_mode(config.blend_source, config.blend_destination);
    const SDL_BlendMode fallback = fallback_mode(config.blend_source, config.blend_destination);
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        if (SDL_SetTextureBlendMode(texture, mode) != 0) SDL_SetTextureBlendMode(texture, fallback);
    } else if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, fallback);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    // Sprites share the texture: give it back its usual blending.
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    drawn_particles_ += static_cast<int>(vertices_.size() / 4);
}

}  // namespace player
