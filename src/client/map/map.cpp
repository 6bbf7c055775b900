#include "client/map/map.h"

Map g_map;
