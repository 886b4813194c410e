/*
 * Turns image files, particle pictures and label texts into SDL textures and keeps them for reuse.
 * Pixels come from the loader when it has them and are otherwise decoded on the spot; sprite
 * images are then cut to their visible part before upload. Files that fail are stored as null
 * entries, so finding an entry ends the lookup even when it holds no texture. Texts go through a
 * font cache keyed by file and point size, and live only as long as each sweep finds them marked
 * as drawn.
 */
#include "player/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/assets.h"
#include "engine/sprite.h"
#include "player/image_loader.h"

namespace player {
namespace {

// Bigger text than this is never needed on a portrait phone or tablet.
constexpr int kMaxTextPixels = 512;
// Point size at which each font file is opened once to measure its height.
constexpr int kReferencePoints = 100;

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, ImageLoader* loader)
    : renderer_(renderer), loader_(loader) {}

// The maps hold plain SDL and TTF handles, so they are released by hand. The SDL renderer and
// SDL_ttf must still be up at this point.
TextureCache::~TextureCache() {
    for (auto& [name, image] : images_) {
        if (image && image->texture) SDL_DestroyTexture(image->texture);
    }
    for (auto& [name, texture] : particle_images_) {
        if (texture) SDL_DestroyTexture(texture);
    }
    for (auto& [label, text] : texts_) {
        if (text.texture) SDL_DestroyTexture(text.texture);
    }
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

namespace {

// The smallest rectangle holding every pixel that is not wholly transparent,
// with a transparent pixel of margin where there is room, so filtering at its
// edges fades out as it would on the whole image.
SDL_Rect visible_area(const std::vector<unsigned char>& rgba, int width, int height) {
    // The bounds start inside out, so the first visible pixel sets all four; max_x still at -1
    // means there was none.
    int min_x = width, min_y = height, max_x = -1, max_y = -1;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = &rgba[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        }
    }
    if (max_x < 0) return {0, 0, 0, 0};
    // Visible columns 10 to 19 of a picture 100 wide become 9 to 20, a width of 12. At the
    // picture's edge the margin is left out.
    min_x = std::max(0, min_x - 1), min_y = std::max(0, min_y - 1);
    max_x = std::min(width - 1, max_x + 1), max_y = std::min(height - 1, max_y + 1);
    return {min_x, min_y, max_x - min_x + 1, max_y - min_y + 1};
}

}  // namespace

SDL_Texture* TextureCache::make_texture(const std::string& name, const unsigned char* pixels,
                                        int width, int height, int pitch) {
    // RGBA32 means the bytes r, g, b, a in memory on either byte order, so alpha is the fourth
    // byte as in visible_area.
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        std::fprintf(stderr, "surgery: no texture for %s: %s\n", name.c_str(), SDL_GetError());
        return nullptr;
    }
    // The pitch is the step between source rows and may exceed the texture's own row, which lets
    // add_image upload a part of a larger picture without copying it.
    SDL_UpdateTexture(texture, nullptr, pixels, pitch);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// Without a ready picture the decoding happens here, and the caller waits for it.
bool TextureCache::decode(const std::string& name, DecodedImage& image) {
    if (loader_ && loader_->take(name, image)) return true;
    // The engine decodes and reports a file that is missing or broken.
    image.rgba = engine::Assets::decode_rgba(name, image.width, image.height);
    return !image.rgba.empty();
}

// Null marks an unreadable file. An entry whose texture is null means that nothing of the image
// shows or that SDL gave no texture, so users must check both.
const ImageTexture* TextureCache::add_image(const std::string& name, const DecodedImage* decoded) {
    // A failure is kept as null, so it is not tried again every frame.
    std::unique_ptr<ImageTexture> image;
    if (decoded) {
        image = std::make_unique<ImageTexture>();
        image->width = decoded->width;
        image->height = decoded->height;
        image->area = visible_area(decoded->rgba, decoded->width, decoded->height);
        if (image->area.w > 0) {
            // The first byte of the kept area inside the whole image: for an area at (2, 3) in a
            // picture 10 wide, (3 × 10 + 2) × 4 = 128.
            const unsigned char* first =
                &decoded
                     ->rgba[(static_cast<size_t>(image->area.y) * decoded->width + image->area.x) *
                            4];
            image->texture =
                make_texture(name, first, image->area.w, image->area.h, decoded->width * 4);
        }
    }
    // Callers look the name up first: emplace keeps an existing entry, and the new texture would
    // then have no owner.
    return images_.emplace(name, std::move(image)).first->second.get();
}

const ImageTexture* TextureCache::image(const std::string& name) {
    if (auto it = images_.find(name); it != images_.end()) return it->second.get();
    DecodedImage decoded;
    return add_image(name, decode(name, decoded) ? &decoded : nullptr);
}

// A picture whose name is already cached is dropped, but still uses up one of the budget.
void TextureCache::upload_ready(int budget) {
    if (!loader_) return;
    std::string name;
    DecodedImage decoded;
    for (int i = 0; i < budget && loader_->take_any(name, decoded); ++i) {
        if (!images_.count(name)) add_image(name, &decoded);
    }
}

SDL_Texture* TextureCache::particle_image(const std::string& name) {
    if (auto it = particle_images_.find(name); it != particle_images_.end()) return it->second;
    DecodedImage decoded;
    SDL_Texture* texture = nullptr;
    if (decode(name, decoded))
        texture = make_texture(name, decoded.rgba.data(), decoded.width, decoded.height,
                               decoded.width * 4);
    particle_images_.emplace(name, texture);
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
            // The descent is negative below the baseline, so subtracting it adds: 93 and -24 give
            // 117.
            reference = TTF_FontAscent(probe) - TTF_FontDescent(probe);
            TTF_CloseFont(probe);
        } else {
            std::fprintf(stderr, "surgery: font %s: %s\n", file.c_str(), TTF_GetError());
        }
        // A font that cannot be opened is stored with height 0, and later calls return null
        // without trying the file again.
        height = font_heights_.emplace(file, reference).first;
    }
    if (height->second <= 0) return nullptr;
    // If the font is 117 pixels high at 100 points, a label of 58 pixels needs 5800 / 117, rounded
    // to 50 points.
    const int points = std::max(
        1, static_cast<int>(std::lround(double(pixel_height) * kReferencePoints / height->second)));
    // Nearby pixel heights can round to the same points and then share one font.
    auto [slot, fresh] = fonts_.try_emplace({file, points}, nullptr);
    if (fresh) slot->second = TTF_OpenFont(engine::Assets::full_path(file).c_str(), points);
    return slot->second;
}

SDL_Texture* TextureCache::text(const engine::Label& label, int pixel_height) {
    pixel_height = std::clamp(pixel_height, 1, kMaxTextPixels);
    Text& entry = texts_[&label];
    // Marked before the early returns, so an entry without a texture also survives the next sweep.
    entry.drawn = true;
    if (entry.texture && entry.text == label.string() && entry.font == label.font_file() &&
        entry.pixel_height == pixel_height) {
        return entry.texture;
    }
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    // Cleared at once, so an early return below cannot leave a destroyed texture in the entry.
    entry.texture = nullptr;
    entry.text = label.string();
    entry.font = label.font_file();
    entry.pixel_height = pixel_height;
    if (entry.text.empty()) return nullptr;
    TTF_Font* f = font(entry.font, pixel_height);
    if (!f) return nullptr;
    // White, so the label's colour is a tint and a colour change costs nothing.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(f, entry.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return entry.texture;
}

// An entry stays if text was called for its label since the last sweep. The label's address serves
// only as a key here and is not followed, so the label may already be gone.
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
