/*
 * Turns layout tables into sprites: build_layout passes each row through add_sprite, corrects the
 * position where a flag asks for it, applies the start state and then fills the row's member. The
 * numbered helpers format the names and files of sprite families.
 */
#include "framework/layout.h"

#include <cstdio>

namespace framework {

engine::Sprite* add_sprite(engine::Node& screen, const Design& design, const char* name,
                           const char* image, float x, float y, int z, float scale) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(image);
    sprite->set_name(name);
    sprite->set_position(design.at(x, y));
    design.scale(sprite.get(), scale);
    screen.add_child(sprite.get(), z);
    return sprite.get();
}

void set_start_state(const Design& design, engine::Sprite* sprite, unsigned flags) {
    if (flags & kHidden) sprite->set_visible(false);
    if (flags & kTransparent) sprite->set_opacity(0);
    // The pulse scales to the bare ratios, so a row with a scale other than 1 would lose it here.
    if (flags & kPulse) start_hint_pulse(design, sprite);
}

void build_layout(engine::Node& screen, const Design& design, std::span<const LayoutRow> rows) {
    for (const LayoutRow& row : rows) {
        engine::Sprite* sprite =
            add_sprite(screen, design, row.name, row.image, row.x, row.y, row.z, row.scale);
        // The centre wins when a row carries both position flags.
        if (row.flags & kCentre) {
            sprite->set_position(design.centre());
        } else if (row.flags & kScreenUnits) {
            sprite->set_position(row.x, row.y);
        }
        set_start_state(design, sprite, row.flags);
        *row.member = sprite;
    }
}

std::string numbered(const char* pattern, int n) {
    // A longer result is cut to 127 characters.
    char text[128];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

std::vector<std::string> numbered_frames(const char* pattern, int first, int last) {
    std::vector<std::string> frames;
    // Both ends are included; `last` below `first` gives an empty list.
    for (int n = first; n <= last; ++n) frames.push_back(numbered(pattern, n));
    return frames;
}

}  // namespace framework
