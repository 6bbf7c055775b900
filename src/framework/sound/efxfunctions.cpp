/*
 * Holds one process-wide table of OpenAL effect functions, looked up by name at run time.
 * loadEfxFunctions fills the table through the current resolver and efx() hands it out, so loading
 * must come before the first call through a pointer.
 */
#include "framework/sound/efxfunctions.h"

#include "framework/core/logger.h"

#include <utility>

namespace {

// Starts with null pointers. efx() returns a reference to this object, so references taken before
// loading see the loaded functions too.
EfxFunctions g_efx{};

void* openAlProc(const char* name) { return alGetProcAddress(name); }

EfxProcResolver g_resolver = openAlProc;

template <typename F> void resolve(F& pointer, const char* name)
{
    // The cast takes its type from the field. A failed lookup is logged and leaves null, and
    // loading continues, so one absent function does not stop the rest.
    pointer = reinterpret_cast<F>(g_resolver(name));
    if (!pointer) g_logger.error("Failed to Load Proc Address during SoundEffect ctor for preset : {}", name);
}

} // namespace

// Affects later loads only; pointers already in the table stay. Null restores the OpenAL lookup.
void setEfxProcResolver(EfxProcResolver resolver) { g_resolver = resolver ? resolver : openAlProc; }

const EfxFunctions& efx() { return g_efx; }

void loadEfxFunctions()
{
    // Each name must match its field: the cast would accept another function's address without a
    // compile error.
    resolve(g_efx.alGenEffects, "alGenEffects");
    resolve(g_efx.alDeleteEffects, "alDeleteEffects");
    resolve(g_efx.alIsEffect, "alIsEffect");
    resolve(g_efx.alEffecti, "alEffecti");
    resolve(g_efx.alEffectiv, "alEffectiv");
    resolve(g_efx.alEffectf, "alEffectf");
    resolve(g_efx.alEffectfv, "alEffectfv");
    resolve(g_efx.alGetEffecti, "alGetEffecti");
    resolve(g_efx.alGetEffectiv, "alGetEffectiv");
    resolve(g_efx.alGetEffectf, "alGetEffectf");
    resolve(g_efx.alGetEffectfv, "alGetEffectfv");
    resolve(g_efx.alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots");
    resolve(g_efx.alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots");
    resolve(g_efx.alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot");
    resolve(g_efx.alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti");
    resolve(g_efx.alAuxiliaryEffectSlotiv, "alAuxiliaryEffectSlotiv");
    resolve(g_efx.alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf");
    resolve(g_efx.alAuxiliaryEffectSlotfv, "alAuxiliaryEffectSlotfv");
    resolve(g_efx.alGetAuxiliaryEffectSloti, "alGetAuxiliaryEffectSloti");
    resolve(g_efx.alGetAuxiliaryEffectSlotiv, "alGetAuxiliaryEffectSlotiv");
    resolve(g_efx.alGetAuxiliaryEffectSlotf, "alGetAuxiliaryEffectSlotf");
    resolve(g_efx.alGetAuxiliaryEffectSlotfv, "alGetAuxiliaryEffectSlotfv");
}
