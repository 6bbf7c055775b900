#pragma once

// Item as a script class, with its `create`.
void registerItemLuaFunctions();
