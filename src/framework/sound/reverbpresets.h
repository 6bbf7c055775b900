#pragma once

#include <absl/container/flat_hash_map.h>
#include <AL/efx-presets.h>
#include <string>

// The reverb presets scripts choose by name (case-sensitive keys), with OpenAL's published values.
const absl::flat_hash_map<std::string, EFXEAXREVERBPROPERTIES>& reverbPresets();
