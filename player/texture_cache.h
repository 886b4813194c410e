// The pictures the renderer draws with: every image file decoded once into a
// texture, and each label's text rendered once per string it shows. Nothing
// here is made per frame; a missing file is logged once and drawn as nothing.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {
class Label;
}

namespace player {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture of an image file; null when the file cannot be read.
    SDL_Texture* image(const std::string& name);
    /// The label's text in white at `pixel_height` pixels (tinted when drawn);
    /// made again only when the text, font or size changes. Null for no text.
    SDL_Texture* text(const engine::Label& label, int pixel_height);
    /// Drops the text of labels that were not drawn since the last call.
    void sweep_texts();

    /// How many textures exist (images and texts), for the frame-rate line.
    size_t size() const { return images_.size() + texts_.size(); }

private:
    struct Text {
        std::string text, font;
        int pixel_height = 0;
        SDL_Texture* texture = nullptr;
        bool drawn = false;
    };

    TTF_Font* font(const std::string& file, int pixel_height);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, SDL_Texture*> images_;
    // By label: a label's text is remade only when it changes.
    std::unordered_map<const engine::Label*, Text> texts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    // Per font file: pixel height of the font at 100 points, or 0 when it cannot be opened.
    std::unordered_map<std::string, int> font_heights_;
};

}  // namespace player
