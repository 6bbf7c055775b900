#pragma once

// The script class of the minimap widget with its create function.
void registerMinimapWidgetLuaFunctions();
// The minimap's layout class, so that scripts can be handed it; its functions are those of UIAnchorLayout.
void registerMapAnchorLayoutLuaFunctions();
