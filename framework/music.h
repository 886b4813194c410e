// The game's one global: the sound switch. Every sound call is made only while
// it is 1, tested at the moment of the call.
#pragma once

/// 1: sounds play; anything else: the game is silent. Nothing in the game writes it.
extern int MUSIC;
