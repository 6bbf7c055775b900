#pragma once

// `g_attachedEffects`, the attachment functions of every attachable object and the `AttachedEffect` class.
void registerAttachedEffectManagerLuaFunctions();
void registerAttachableObjectLuaFunctions();
void registerAttachedEffectLuaFunctions();
