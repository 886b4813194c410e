// The incision of patients 1 to 3, as a stage a screen holds: the swab
// disinfects the marked line, the cutter cuts it open, two clamps hold it and
// pull it open. Not a node: its sprites are the screen's own children, made in
// the order below and named as its members; its ints and its timers are the
// screen's.
#pragma once

#include <functional>

#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "framework/design.h"

namespace framework {

class Incision {
public:
    /// Leaving with the swab still held must not leave "Mask.mp3" looping.
    ~Incision();

    /// The abdomen and its line on `screen`, under the tray.
    void build_body(engine::Layer& screen, const Design& design);
    /// The tray, its four tools, and the clamps as they sit on the cut.
    void build_tray();
    /// Called once the clamps have pulled the cut open; input is still on.
    std::function<void()> on_opened;

    /// Touch down: the open step's tool, if under the point, is picked and held as its step.
    void touch_down(engine::Vec2 point);
    /// A move: the held tool follows and works on the line (also once it is cut and hidden).
    void touch_move(engine::Vec2 point);
    /// Touch up: the held tool goes home, a clamp already set hidden.
    void touch_up();
    /// `step`, `held_tool` and `mask_sound_playing`, for the simulator's `state`.
    void visit_ints(const engine::Layer::IntVisitor& visit) const;

    /// The cutter runs down the line by itself while input waits.
    void cut_move(float dt);
    /// The cut is made: the cutter is back in the tray and the first clamp is next.
    void cut_move_hide(float dt);
    /// Both clamps are set: the cut opens.
    void cut_move_1(float dt);

    // Step k (1 to 4) picks tool k: the swab, the cutter, the first and the second clamp.
    int step = 1;
    int held_tool = 0;

    engine::Sprite* background = nullptr;
    engine::Sprite* tool_tray = nullptr;
    engine::Sprite* cut_line = nullptr;
    engine::Sprite* spirit_dots = nullptr;
    engine::Sprite* incision_cut = nullptr;
    engine::Sprite* incision_open = nullptr;
    engine::Sprite* spirit_tool = nullptr;
    engine::Sprite* cutter_tool = nullptr;
    engine::Sprite* scissors_tool_1 = nullptr;
    engine::Sprite* scissors_placed_1 = nullptr;
    engine::Sprite* scissors_tool_2 = nullptr;
    engine::Sprite* scissors_placed_2 = nullptr;
    // The cutter as it runs down the line; null until the cut starts.
    engine::Sprite* cutter_run = nullptr;
    unsigned mask_sound_id = 0;
    int mask_sound_playing = 0;
    engine::ParticleSystem* clean_stars = nullptr;

private:
    /// One stroke of the swab on the line.
    void swab_line();
    /// Tool k (1 to 4), or null.
    engine::Sprite* tool(int k) const;
    /// Sends tool k home to the tray.
    void home(int k);
    /// The completion stars, kept in `clean_stars`.
    void ParticalCleanStars();
    /// Arms one of the incision's timers on the screen.
    void arm(void (Incision::*timer)(float), float delay);

    engine::Layer* screen_ = nullptr;
    Design design_;
};

}  // namespace framework
