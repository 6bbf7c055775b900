#pragma once

#include "framework/graphics/mouse.h"
#include "support/fakewindow.h"

#include <string>
#include <vector>

// A mouse over a window that only records the cursor it was told to show, with the named cursors registered
// in order (the window gives each the next id).
struct FakeMouse
{
    explicit FakeMouse(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            mouse.addCursor(name, "/cursors/" + name + ".png", {0, 0});
    }
    FakeMouse(const FakeMouse&) = delete;
    FakeMouse& operator=(const FakeMouse&) = delete;

    // The id the window shows for the name; none: the system's cursor.
    int idOf(const char* name) const { return name ? mouse.getCursorId(name) : FakeWindow::kNormalCursor; }

    FakeWindow window;
    Mouse mouse{window};
};
