#pragma once

// Container as a script class.
void registerContainerLuaFunctions();
