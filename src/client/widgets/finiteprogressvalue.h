#pragma once

#include <string_view>

class UIWidget;

// Whether a percent or an angle given to a progress widget is a finite number; a NaN or an infinity, from a
// script's division by zero for example, is refused with a warning that names the widget, so that the drawing
// keeps the last usable value instead of hanging or drawing nothing.
bool isFiniteProgressValue(float value, std::string_view what, const UIWidget& widget);
