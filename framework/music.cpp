/*
 * Defines the sound switch, which starts switched on.
 */
#include "framework/music.h"

int MUSIC = 1;
