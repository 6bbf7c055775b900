#pragma once

#include <string>

// The text of PhysicsFS's last error on the calling thread; asking clears it.
std::string physfsLastError();
