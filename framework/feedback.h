// The feedback every screen shares: sounds under the MUSIC switch, the button
// sound, looping effects kept as an id and a 0/1 flag, and the completion stars.
#pragma once

#include "engine/layer.h"
#include "engine/particle_system.h"

namespace framework {

/// Plays an effect when MUSIC is 1 and returns its id (0 when silent).
unsigned play_sound(const char* file, bool loop = false);
/// "Button.mp3" once: the sound of a picked tool or a pressed button.
void button_sound();

/// Starts a looping effect only while `playing` is 0, then sets it (and MUSIC is 1).
void start_looping(unsigned& id, int& playing, const char* file);
/// Stops the looping effect only while `playing` is 1, then clears it.
void stop_looping(unsigned id, int& playing);

/// The completion stars: "level omplete sound.mp3" and a "ClearStars.plist"
/// burst at a design point, scaled by the height ratio, at z 100. The burst
/// stays in the screen's tree; the new effect is returned for `clean_stars`.
engine::ParticleSystem* completion_stars(engine::Layer* screen, float width_ratio,
                                         float height_ratio, float x = 384, float y = 582);

}  // namespace framework
