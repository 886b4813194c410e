/*
 * Keeps a node's content size in step with what it shows: a sprite takes the width and height of
 * its image, a label the measured size of its text.
 */
#include "engine/sprite.h"

#include "engine/assets.h"
#include "engine/font.h"

namespace engine {

RefPtr<Sprite> Sprite::create(const std::string& image) {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->set_image(image);
    return sprite;
}

void Sprite::set_image(const std::string& image) {
    image_ = image;
    const ImageInfo& info = Assets::image(image);
    set_content_size({static_cast<float>(info.width), static_cast<float>(info.height)});
}

RefPtr<Label> Label::create_with_ttf(const std::string& text, const std::string& font_file,
                                     float font_size) {
    RefPtr<Label> label(new Label());
    label->font_file_ = font_file;
    label->font_size_ = font_size;
    // Comes last, because measuring reads the font file and size set above.
    label->set_string(text);
    return label;
}

void Label::set_string(const std::string& text) {
    text_ = text;
    measure();
}

void Label::measure() {
    const Font* f = Font::find(font_file_);
    set_content_size(f ? f->measure(text_, font_size_) : Size{0, 0});
}

}  // namespace engine
