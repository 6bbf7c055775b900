#pragma once

// UIProgressRect and UIProgressArc as script classes.
void registerProgressWidgetsLuaFunctions();
