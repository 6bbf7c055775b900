#pragma once

// StaticText as a script class.
void registerStaticTextLuaFunctions();
