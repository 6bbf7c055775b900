/*
 * Declares the one call that registers the map widget's script functions.
 */
#pragma once

void registerMapWidgetLuaFunctions();
