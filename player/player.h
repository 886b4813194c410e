// The desktop player: the real game in a window, played with the mouse or a
// finger, with sound. It starts the game the way the host does, steps it at a
// fixed 60 frames a second of game time, draws once per loop and, with a
// script, plays the script's commands at simulated time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"
#include "player/desktop_host.h"
#include "player/options.h"
#include "player/script_runner.h"
#include "render/renderer.h"

namespace player {

class ImageLoader;
class Window;

class Player : private ScriptTarget {
public:
    explicit Player(Options options);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// Runs until the window is closed, the title screen's back key, the frame
    /// limit or the script's `quit`. Returns the exit status: 0, 1 when the
    /// player could not start, 2 after a malformed script line.
    int run();

private:
    bool start();
    void shut_down();
    void loop();
    void handle_event(const SDL_Event& event);
    // One sixtieth of a second: the script's lines that are due, then a game frame.
    void step();
    void draw_window();
    bool script_running() const;
    // Asks for the pictures of a screen that was just built.
    void prefetch_images(const engine::Layer& screen);
    // Once a fade is over, the pictures only the old screen used are let go.
    void release_old_images();
    void report_fps(double work_seconds);

    // Input from the desktop, in the game's screen pixels.
    void send_touch(engine::TouchPhase phase, int id, engine::Vec2 game_pixel);
    void send_back_key(bool pressed);

    // ScriptTarget
    void touch(engine::TouchPhase phase, double x, double y, int id) override;
    void key(int code) override;
    void enter_background() override;
    void enter_foreground() override;
    bool shot(const std::string& file) override;
    void quit() override { quit_ = true; }

    Options options_;
    bool sdl_ = false;
    std::unique_ptr<Window> window_;
    std::unique_ptr<ImageLoader> images_;
    std::unique_ptr<render::Renderer> renderer_;
    engine::DrawList draw_list_;
    // The pictures of the screen built last, and whether a fade was on at the last draw.
    std::vector<std::string> screen_images_;
    bool fading_ = false;
    bool first_frame_shown_ = false;
    DesktopHost host_;
    std::unique_ptr<ScriptRunner> script_;
    std::int64_t frames_due_ = 0;
    std::uint64_t slots_ = 0;
    bool quit_ = false;
    bool in_background_ = false;
    bool minimised_ = false;
    bool mouse_held_ = false;
    std::unordered_map<SDL_FingerID, int> fingers_;
    int next_finger_ = 1;

    // Frame-rate figures since the last report.
    std::uint64_t report_start_ = 0;
    int report_frames_ = 0;
    int report_steps_ = 0;
    double report_work_ = 0, report_worst_ = 0;
};

}  // namespace player
