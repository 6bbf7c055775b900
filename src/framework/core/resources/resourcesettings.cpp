/*
 * Hands out the update key that the build defines by macro.
 */
#include "framework/core/resources/resourcesettings.h"

#ifndef MARLWICK_UPDATE_PUBLIC_KEY
#define MARLWICK_UPDATE_PUBLIC_KEY ""
#endif

std::string UpdateSettings::builtInPublicKey()
{
    return MARLWICK_UPDATE_PUBLIC_KEY;
}
