#include "framework/sound/soundmanager.h"

SoundManager g_sounds;
