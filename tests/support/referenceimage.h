#pragma once

#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"

#include <string>
#include <vector>

// Compares an image with the reference PNG of that name in tests/<folder>/references/, each channel within
// the tolerance. On a difference (or without a reference) it writes the actual picture and, when there is a
// reference, a difference image beside the test executable, and says where they are; the result is empty
// when the images match. Pixels inside the ignored rectangles (what moves by itself, such as an animation)
// are not compared; the difference image shows them in dark blue.
std::string compareWithReference(const Image& actual, const std::string& folder, const std::string& name, int tolerance,
                                 const std::vector<Rect>& ignored = {});
