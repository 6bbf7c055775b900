#pragma once

// ThingType as a script class.
void registerThingTypeLuaFunctions();
