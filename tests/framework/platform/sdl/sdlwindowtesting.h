#pragma once

#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "framework/app/eventdispatcher.h"
#include "framework/platform/sdl/sdlwindow.h"
#include "support/resourcefixture.h"
#include "support/videohold.h"

// A real SDL window on the test's display (Xvfb under make test), with handlers that record what reaches
// the application, and a work directory for the files it loads. SDL events pushed into its queue stand for
// what the desktop sends.
class SDLWindowTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
        g_mainDispatcher.init();
        g_dispatcher.init();
        window = std::make_unique<SDLWindow>();
        window->init();
        ASSERT_TRUE(holdVideoToTheEnd());
        window->setInputHandler([this](const InputEvent& event) { events.push_back(event); });
        window->setResizeHandler([this](const Size& size) { resizes.push_back(size); });
        window->setCloseHandler([this] { ++closeRequests; });
        window->addInputListener([this](const InputEvent&) { ++listenerCalls; });
    }

    void TearDown() override
    {
        window->terminate();
        g_dispatcher.shutdown();
        g_mainDispatcher.shutdown();
        ResourceTest::TearDown();
    }

    // Writes a file of the work directory.
    void file(const std::string& name, std::string_view content) { m_temp.write("work/" + name, content); }

    // Polls the window until the condition holds, at most three seconds.
    template <typename Condition> bool pollUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (true) {
            window->poll();
            if (condition()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void showAndWait()
    {
        window->show();
        ASSERT_TRUE(pollUntil([this] { return window->isVisible(); }));
        events.clear();
        resizes.clear();
    }

    SDL_Window* sdlWindow() { return static_cast<SDL_Window*>(window->getNativeHandle()); }
    // The native window's size, which a hidden window's own size does not follow.
    Size nativeSize()
    {
        int width = 0, height = 0;
        SDL_GetWindowSize(sdlWindow(), &width, &height);
        return Size(width, height);
    }

    // Events as the desktop would send them, handled at the next poll.
    static void pushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }
    static void pushKey(bool down, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    static void pushText(std::string_view utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        utf8.copy(event.text.text, sizeof(event.text.text) - 1);
        SDL_PushEvent(&event);
    }
    static void pushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    static void pushButton(bool down, uint8_t button)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    static void pushWheel(int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&event);
    }

    std::unique_ptr<SDLWindow> window;
    std::vector<InputEvent> events;
    std::vector<Size> resizes;
    int closeRequests = 0;
    int listenerCalls = 0;
};
