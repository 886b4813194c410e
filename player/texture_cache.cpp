#include "player/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/assets.h"
#include "engine/sprite.h"

namespace player {
namespace {

// Bigger text than this is never needed on a portrait phone or tablet.
constexpr int kMaxTextPixels = 512;
constexpr int kReferencePoints = 100;

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
    for (auto& [name, texture] : images_) {
        if (texture) SDL_DestroyTexture(texture);
    }
    for (auto& [label, text] : texts_) {
        if (text.texture) SDL_DestroyTexture(text.texture);
    }
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

SDL_Texture* TextureCache::image(const std::string& name) {
    if (auto it = images_.find(name); it != images_.end()) return it->second;
    // The engine decodes and reports a missing file; a failure is cached as null
    // so it is not tried again every frame.
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = engine::Assets::decode_rgba(name, width, height);
    if (!rgba.empty()) {
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    width, height);
        if (texture) {
            SDL_UpdateTexture(texture, nullptr, rgba.data(), width * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        } else {
            std::fprintf(stderr, "surgery: no texture for %s: %s\n", name.c_str(), SDL_GetError());
        }
    }
    images_.emplace(name, texture);
    return texture;
}

TTF_Font* TextureCache::font(const std::string& file, int pixel_height) {
    // TrueType sizes are points of the em square; the engine sizes labels by the
    // font's full height (ascent to descent), so convert through a reference size.
    auto height = font_heights_.find(file);
    if (height == font_heights_.end()) {
        int reference = 0;
        if (TTF_Font* probe =
                TTF_OpenFont(engine::Assets::full_path(file).c_str(), kReferencePoints)) {
            reference = TTF_FontAscent(probe) - TTF_FontDescent(probe);
            TTF_CloseFont(probe);
        } else {
            std::fprintf(stderr, "surgery: font %s: %s\n", file.c_str(), TTF_GetError());
        }
        height = font_heights_.emplace(file, reference).first;
    }
    if (height->second <= 0) return nullptr;
    const int points = std::max(
        1, static_cast<int>(std::lround(double(pixel_height) * kReferencePoints / height->second)));
    auto [slot, fresh] = fonts_.try_emplace({file, points}, nullptr);
    if (fresh) slot->second = TTF_OpenFont(engine::Assets::full_path(file).c_str(), points);
    return slot->second;
}

SDL_Texture* TextureCache::text(const engine::Label& label, int pixel_height) {
    pixel_height = std::clamp(pixel_height, 1, kMaxTextPixels);
    Text& entry = texts_[&label];
    entry.drawn = true;
    if (entry.texture && entry.text == label.string() && entry.font == label.font_file() &&
        entry.pixel_height == pixel_height) {
        return entry.texture;
    }
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    entry.text = label.string();
    entry.font = label.font_file();
    entry.pixel_height = pixel_height;
    if (entry.text.empty()) return nullptr;
    TTF_Font* f = font(entry.font, pixel_height);
    if (!f) return nullptr;
    // White, so the label's colour is a tint and a colour change costs nothing.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, entry.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return entry.texture;
}

void TextureCache::sweep_texts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.drawn) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            it->second.drawn = false;
            ++it;
        }
    }
}

}  // namespace player
