#pragma once

// AttachableObject and Thing as script classes.
void registerThingLuaFunctions();
