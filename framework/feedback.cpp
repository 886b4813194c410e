/*
 * Plays effects only while MUSIC is 1, tracks each loop through an id and flag the caller owns,
 * and adds the star burst to a screen.
 */
#include "framework/feedback.h"

#include "engine/audio.h"
#include "framework/music.h"

namespace framework {

unsigned play_sound(const char* file, bool loop) {
    if (MUSIC != 1) return 0;
    return engine::Audio::play_effect(file, loop);
}

void button_sound() { play_sound("Button.mp3"); }

void start_looping(unsigned& id, int& playing, const char* file) {
    // A second start must not overwrite the id, or the first loop could no longer be stopped.
    if (MUSIC != 1 || playing != 0) return;
    playing = 1;
    id = engine::Audio::play_effect(file, true);
}

void stop_looping(unsigned id, int& playing) {
    // MUSIC is not checked here, so a loop begun before it was switched off still stops.
    if (playing != 1) return;
    playing = 0;
    engine::Audio::stop_effect(id);
}

engine::ParticleSystem* completion_stars(engine::Layer* screen, float width_ratio,
                                         float height_ratio, float x, float y) {
    play_sound("level omplete sound.mp3");
    // Earlier bursts stay in the tree, but the name goes with the newest one.
    for (const auto& child : screen->children()) {
        if (child->name() == "clean_stars") child->set_name({});
    }
    auto stars = engine::ParticleSystem::create("ClearStars.plist");
    stars->set_name("clean_stars");
    stars->set_position(width_ratio * x, height_ratio * y);
    stars->set_scale(height_ratio);
    screen->add_child(stars, 100);
    // The local handle ends here; the caller's raw pointer relies on the screen keeping the child.
    return stars.get();
}

}  // namespace framework
