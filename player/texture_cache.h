// The pictures the renderer draws with: every image file decoded once into a
// texture, and each label's text rendered once per string it shows. Nothing
// here is made per frame; a missing file is logged once and drawn as nothing.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {
class Label;
}

namespace player {

class ImageLoader;
struct DecodedImage;

/// An image as a texture: only the part that is not wholly transparent is
/// kept, which saves drawing the empty bulk of full-screen overlay pictures.
struct ImageTexture {
    SDL_Texture* texture = nullptr;  // null when nothing of the image shows
    SDL_Rect area{};                 // the part kept, in image pixels (y down)
    int width = 0, height = 0;       // the whole image
};

class TextureCache {
public:
    /// Textures for `renderer`; images come decoded from `loader` when it has
    /// them ready (it may be null).
    TextureCache(SDL_Renderer* renderer, ImageLoader* loader);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// A sprite's image, trimmed; null when the file cannot be read.
    const ImageTexture* image(const std::string& name);
    /// A particle's image, whole (its quad is the whole image); null when missing.
    SDL_Texture* particle_image(const std::string& name);
    /// The label's text in white at `pixel_height` pixels (tinted when drawn);
    /// made again only when the text, font or size changes. Null for no text.
    SDL_Texture* text(const engine::Label& label, int pixel_height);
    /// Makes textures of up to `budget` images the loader has ready, so a
    /// first use finds its texture made.
    void upload_ready(int budget);
    /// Drops the text of labels that were not drawn since the last call.
    void sweep_texts();

    /// How many textures exist (images and texts), for the frame-rate line.
    size_t size() const { return images_.size() + particle_images_.size() + texts_.size(); }

private:
    struct Text {
        std::string text, font;
        int pixel_height = 0;
        SDL_Texture* texture = nullptr;
        bool drawn = false;
    };

    TTF_Font* font(const std::string& file, int pixel_height);
    SDL_Texture* make_texture(const std::string& name, const unsigned char* pixels, int width,
                              int height, int pitch);
    // The image's pixels, from the loader or decoded here; false when unreadable.
    bool decode(const std::string& name, DecodedImage& image);
    const ImageTexture* add_image(const std::string& name, const DecodedImage* decoded);

    SDL_Renderer* renderer_;
    ImageLoader* loader_;
    std::unordered_map<std::string, std::unique_ptr<ImageTexture>> images_;
    std::unordered_map<std::string, SDL_Texture*> particle_images_;
    // By label: a label's text is remade only when it changes.
    std::unordered_map<const engine::Label*, Text> texts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    // Per font file: pixel height of the font at 100 points, or 0 when it cannot be opened.
    std::unordered_map<std::string, int> font_heights_;
};

}  // namespace player
