/*
 * Turns PhysicsFS's last error code into text, with a fallback for a code that has none.
 */
#include "framework/core/resources/physfserror.h"

#include <physfs.h>

std::string physfsLastError()
{
    const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return text ? text : "unknown error";
}
