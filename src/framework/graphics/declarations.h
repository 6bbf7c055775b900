#pragma once

#include <memory>

// Pointer aliases of the graphics classes that other headers name without needing their definitions.
class Image;

using ImagePtr = std::shared_ptr<Image>;
