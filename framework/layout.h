// A screen's layout as a table: one row a sprite, in creation order, giving
// its member, node name, image, design position, z, scale and start state.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "framework/design.h"
#include "framework/pulse.h"

namespace framework {

/// Start-state flags of a layout row.
enum RowFlags : unsigned {
    kVisible = 0,
    kHidden = 1u << 0,       // created hidden
    kPulse = 1u << 1,        // runs the hint pulse from the start
    kCentre = 1u << 2,       // placed at the centre of the screen (x and y ignored)
    kScreenUnits = 1u << 3,  // x and y are screen units, used unchanged
    kTransparent = 1u << 4,  // created at opacity 0, to be faded in later
};

/// One sprite of a screen's layout table: the member it is kept in, its node
/// name (the member's name), its image, design position, z, start state and
/// scale (f x ratios).
struct LayoutRow {
    engine::Sprite** member;
    const char* name;
    const char* image;
    float x = 0;
    float y = 0;
    int z = 0;
    unsigned flags = kVisible;
    float scale = 1;
};

/// Creates a sprite on `screen`: named, placed at a design point, scaled by ratios, added at z.
engine::Sprite* add_sprite(engine::Node& screen, const Design& design, const char* name,
                           const char* image, float x, float y, int z, float scale = 1);
/// Gives a new sprite the start state of its flags (hidden, transparent, pulsing).
void set_start_state(const Design& design, engine::Sprite* sprite, unsigned flags);
/// Builds the rows in order on `screen` and stores each sprite in its member.
void build_layout(engine::Node& screen, const Design& design, std::span<const LayoutRow> rows);

/// A family member's name or file: the printf pattern "dirty_part_%d" with 7 gives "dirty_part_7".
std::string numbered(const char* pattern, int n);
/// The files of a frame family, numbers `first` to `last` ("l1_eyes_0%d.png", 1, 2).
std::vector<std::string> numbered_frames(const char* pattern, int first, int last);

}  // namespace framework
