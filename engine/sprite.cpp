#include "engine/sprite.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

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

namespace {

std::uint64_t big_endian_32(const unsigned char* p) {
    return std::uint64_t{p[0]} << 24 | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 8 | p[3];
}

// stb_truetype believes what a font file says: handed an empty or truncated
// file it reads past the end of the bytes. So the file must be long enough
// for its header and every table its directory lists must lie inside it.
bool font_is_whole(const std::vector<unsigned char>& bytes, int offset) {
    const size_t size = bytes.size();
    if (offset < 0 || size < static_cast<size_t>(offset) + 12) return false;
    const unsigned char* directory = bytes.data() + offset;
    const size_t tables = size_t{directory[4]} << 8 | directory[5];
    if ((size - static_cast<size_t>(offset) - 12) / 16 < tables) return false;
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* record = directory + 12 + i * 16;
        if (big_endian_32(record + 8) + big_endian_32(record + 12) > size) return false;
    }
    return true;
}

// A loaded font file, kept until the asset caches are cleared.
struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

const Font& font(const std::string& file) {
    static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    static unsigned generation = 0;
    // A font that was missing must be looked for again once the assets change
    // (a new root folder); labels only measure with it, they keep no pointer.
    if (generation != Assets::cache_generation()) {
        fonts.clear();
        generation = Assets::cache_generation();
    }
    auto& slot = fonts[file];
    if (!slot) {
        slot = std::make_unique<Font>();
        if (auto bytes = Assets::read(file)) {
            slot->bytes = std::move(*bytes);
            // The offset lookup itself reads up to 16 bytes (a collection's first entry).
            const int offset = slot->bytes.size() >= 16
                                   ? stbtt_GetFontOffsetForIndex(slot->bytes.data(), 0)
                                   : -1;
            slot->ok = font_is_whole(slot->bytes, offset) &&
                       stbtt_InitFont(&slot->info, slot->bytes.data(), offset);
            if (!slot->ok) Assets::report_missing(file, "not a readable TrueType font");
        }
    }
    return *slot;
}

}  // namespace

RefPtr<Label> Label::create_with_ttf(const std::string& text, const std::string& font_file,
                                     float font_size) {
    RefPtr<Label> label(new Label());
    label->font_file_ = font_file;
    label->font_size_ = font_size;
    label->set_string(text);
    return label;
}

void Label::set_string(const std::string& text) {
    text_ = text;
    measure();
}

void Label::measure() {
    const Font& f = font(font_file_);
    if (!f.ok) {
        set_content_size({0, 0});
        return;
    }
    const float scale = stbtt_ScaleForPixelHeight(&f.info, font_size_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    int width = 0;
    for (unsigned char ch : text_) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, ch, &advance, &bearing);
        width += advance;
    }
    set_content_size({width * scale, (ascent - descent) * scale});
}

}  // namespace engine
