// A textured rectangle the size of its image, anchored at its centre.
#pragma once

#include <string>

#include "engine/node.h"

namespace engine {

class Sprite : public Node {
public:
    /// A sprite showing an image file; a missing image gives a sprite of zero size.
    static RefPtr<Sprite> create(const std::string& image);
    NodeKind kind() const override { return NodeKind::sprite; }

    /// Replaces the image, keeping position, scale and everything else.
    void set_image(const std::string& image);
    const std::string& image() const { return image_; }

protected:
    Sprite() = default;

private:
    std::string image_;
};

/// RGB colour, 0 to 255 a channel.
struct Color3B {
    unsigned char r = 255, g = 255, b = 255;
    bool operator==(const Color3B&) const = default;
};

/// A line of text in a TrueType font.
class Label : public Node {
public:
    /// A label in `font_file` at `font_size`; a missing font gives a label of zero size.
    static RefPtr<Label> create_with_ttf(const std::string& text, const std::string& font_file,
                                         float font_size);
    NodeKind kind() const override { return NodeKind::label; }

    void set_string(const std::string& text);
    const std::string& string() const { return text_; }
    void set_text_color(Color3B color) { color_ = color; }
    Color3B text_color() const { return color_; }
    const std::string& font_file() const { return font_file_; }
    float font_size() const { return font_size_; }

protected:
    Label() = default;

private:
    void measure();

    std::string text_;
    std::string font_file_;
    float font_size_ = 0;
    Color3B color_;
};

}  // namespace engine
