/*
 * Reads OpenAL's pending error, which also clears it, and turns it into text.
 */
#include "framework/sound/alerror.h"

#include <AL/al.h>

std::optional<std::string> takeAlError()
{
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return std::nullopt;
    const ALchar* text = alGetString(error);
    return std::string(text ? text : "unknown OpenAL error");
}
