// The desktop's input for the game: the left mouse button and touch-screen
// fingers are fingers, Escape, Backspace and the Android back key are the back
// key, and minimising the window sends the game to the background.
#include "player/player.h"

#include "engine/director.h"
#include "player/window.h"

namespace player {
namespace {

using engine::Director;

bool is_back_key(SDL_Scancode code) {
    return code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_BACKSPACE ||
           code == SDL_SCANCODE_AC_BACK;
}

}  // namespace

// Translates one SDL event into touches, back key presses or a change between background and
// foreground. A press starts a gesture, and its moves and release go through because that press
// was recorded: mouse_held_ does this for the mouse, fingers_ for the touch screen. The script
// test therefore sits on the presses, and a drag begun before it applies can still finish.
void Player::handle_event(const SDL_Event& e) {
    // While a script plays, the desktop's own touches and keys would only disturb it.
    const bool input = !script_running();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enter_background();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enter_foreground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    enter_background();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Shown and maximised events also come for a window that was not minimised;
                    // the flag keeps those from sending the game to the foreground without a
                    // background before it.
                    if (minimised_) {
                        minimised_ = false;
                        enter_foreground();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A drag that loses the window is not a drop.
                    if (mouse_held_) {
                        // With the flag cleared, later motion and the button's release are
                        // ignored, so the cancelled touch gets no further phases.
                        mouse_held_ = false;
                        int x = 0, y = 0;
                        // A focus event carries no pointer position, so SDL is asked for the
                        // current one.
                        SDL_GetMouseState(&x, &y);
                        send_touch(engine::TouchPhase::cancelled, 0,
                                   window_->to_game(static_cast<float>(x), static_cast<float>(y)));
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a made-up mouse, marked SDL_TOUCH_MOUSEID. Those
            // events are dropped here and below, or one finger would reach the game as two
            // touches.
            if (!input || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            mouse_held_ = true;
            send_touch(
                engine::TouchPhase::began, 0,
                window_->to_game(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (!mouse_held_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
            send_touch(
                engine::TouchPhase::moved, 0,
                window_->to_game(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (!mouse_held_ || e.button.which == SDL_TOUCH_MOUSEID ||
                e.button.button != SDL_BUTTON_LEFT)
                break;
            mouse_held_ = false;
            send_touch(
                engine::TouchPhase::ended, 0,
                window_->to_game(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_->window(), &w, &h);
            // SDL gives finger positions as fractions of the window, so they are scaled to the
            // window units the mouse uses: x 0.5 in a window 540 wide becomes 270 before to_game.
            const engine::Vec2 at = window_->to_game(e.tfinger.x * w, e.tfinger.y * h);
            if (e.type == SDL_FINGERDOWN) {
                if (!input) break;
                // Fingers get ids of their own; 0 is the mouse.
                fingers_[e.tfinger.fingerId] = next_finger_++;
                send_touch(engine::TouchPhase::began, fingers_[e.tfinger.fingerId], at);
                break;
            }
            auto finger = fingers_.find(e.tfinger.fingerId);
            // A finger whose press was not recorded, such as one put down while a script played,
            // has no id, and its moves and release are dropped.
            if (finger == fingers_.end()) break;
            const bool up = e.type == SDL_FINGERUP;
            send_touch(up ? engine::TouchPhase::ended : engine::TouchPhase::moved, finger->second,
                       at);
            // Erased after the touch is sent, since the call reads the id through this iterator.
            // The next press of the same SDL finger then takes a new number.
            if (up) fingers_.erase(finger);
            break;
        }
        case SDL_KEYDOWN:
            // A held key makes SDL repeat the key-down event; skipping the repeats gives the game
            // one press for one hold.
            if (input && !e.key.repeat && is_back_key(e.key.keysym.scancode)) send_back_key(true);
            break;
        case SDL_KEYUP:
            if (input && is_back_key(e.key.keysym.scancode)) send_back_key(false);
            break;
        default:
            break;
    }
}

void Player::send_touch(engine::TouchPhase phase, int id, engine::Vec2 game_pixel) {
    // The game's screen pixels are the view's coordinates (y down).
    Director::instance().handle_touch(phase, id, game_pixel);
}

// Escape, Backspace and the Android key all arrive here as the same key, so the game cannot tell
// which was used.
void Player::send_back_key(bool pressed) {
    Director::instance().handle_key(engine::kKeyBack, pressed);
}

}  // namespace player
