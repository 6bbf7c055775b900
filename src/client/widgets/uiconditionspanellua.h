#pragma once

// The Lua class UIConditionsPanel.
void registerConditionsPanelLuaFunctions();
