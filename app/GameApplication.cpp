/*
 * Answers the engine's launch, background and foreground calls. Launch needs a view first, then
 * sets the frame interval and design size, starts the music and runs the first scene; the other
 * two stop and restart the animation and, when MUSIC is 1, the sound with it.
 */
#include "app/GameApplication.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "framework/music.h"
#include "framework/scene_flow.h"

namespace {
constexpr float kFrameInterval = 1.0f / 60;
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
constexpr const char* kBackgroundMusic = "bg 02.mp3";
}  // namespace

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() = default;

// The reference lets a caller change the name, which counts only if done before launch reads it.
std::string& GameApplication::first_screen() {
    static std::string name = "HelloWorld";
    return name;
}

void GameApplication::init_gl_context_attrs() {
    engine::GLView::set_gl_context_attrs({8, 8, 8, 8, 24, 8});
}

bool GameApplication::application_did_finish_launching() {
    engine::Director& director = engine::Director::instance();
    // A view set earlier, as Game::surface_changed() does, is kept; otherwise one is made, since
    // the design size below needs it.
    if (!director.view()) director.set_view(engine::GLView::create("My Game", {768, 1024}));
    director.set_display_stats(false);
    set_animation_interval(kFrameInterval);
    director.view()->set_design_resolution_size(kDesignWidth, kDesignHeight,
                                                engine::ResolutionPolicy::fixed_height);
    if (MUSIC == 1) engine::Audio::play_background_music(kBackgroundMusic, true);
    director.run_with_scene(framework::make_scene(first_screen()));
    return true;
}

void GameApplication::application_did_enter_background() {
    engine::Director::instance().stop_animation();
    if (MUSIC == 1) {
        engine::Audio::pause_background_music();
        engine::Audio::pause_all_effects();
    }
}

void GameApplication::application_will_enter_foreground() {
    engine::Director::instance().start_animation();
    if (MUSIC == 1) {
        engine::Audio::resume_background_music();
        engine::Audio::resume_all_effects();
    }
}
