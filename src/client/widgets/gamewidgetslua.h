#pragma once

// The script classes of the item, effect, missile, creature and spell preview widgets, each with its create
// function; called in the registration order of the client's script API.
void registerItemWidgetLuaFunctions();
void registerEffectWidgetsLuaFunctions();
void registerCreatureWidgetLuaFunctions();
void registerSpellPreviewLuaFunctions();
