#pragma once

#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"

#include <string>
#include <vector>

// The pixels of two images of one size that differ in a channel by more than the tolerance, leaving out those
// inside the ignored rectangles (what moves by itself, such as an animation). `difference`, when given and of the
// same size, shows each pixel's differences eight times brighter, and the ignored pixels in dark blue.
int countDifferingPixels(const Image& actual, const Image& expected, int tolerance, const std::vector<Rect>& ignored,
                         Image* difference = nullptr);

// Compares an image with the reference PNG of that name in tests/<folder>/references/, each channel within
// the tolerance. On a difference (or without a reference) it writes the actual picture and, when there is a
// reference, a difference image beside the test executable, and says where they are; the result is empty
// when the images match. Pixels inside the ignored rectangles are not compared (countDifferingPixels).
std::string compareWithReference(const Image& actual, const std::string& folder, const std::string& name, int tolerance,
                                 const std::vector<Rect>& ignored = {});
