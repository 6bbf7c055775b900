#pragma once

#include <memory>
#include <vector>

// Pointer aliases of the thing types, for headers that only name them.
class ThingType;

using ThingTypePtr = std::shared_ptr<ThingType>;
using ThingTypeList = std::vector<ThingTypePtr>;
