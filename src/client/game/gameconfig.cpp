#include "client/game/gameconfig.h"

GameConfig g_gameConfig;
