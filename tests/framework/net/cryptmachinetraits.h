#pragma once

#include "framework/net/crypt.h"

// The traits of a made-up machine and installation, which pin the obfuscation key in the tests.
inline const Crypt::MachineTraits kTestMachineTraits{"/opt/velmo/", "Test CPU 3000 @ 2.0GHz", "Linux"};
