#pragma once

// AnimatedText as a script class.
void registerAnimatedTextLuaFunctions();
