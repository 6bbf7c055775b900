// Colour cursors from images, the system's cursors and the cursor's visibility.
#include <algorithm>

#include <SDL2/SDL.h>

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/platform/sdl/sdlwindow.h"
#include "framework/stdext/thread.h"

// All or nothing: the result holds one cursor per frame in the same order, or is empty if any
// frame fails. Callers therefore treat an empty result as the failure and own the cursors of any
// other.
std::vector<SDL_Cursor*> SDLWindow::createCursorFrames(const std::vector<Image::Frame>& frames, const Point& hotSpot)
{
    std::vector<SDL_Cursor*> cursors;
    for (const auto& frame : frames) {
        Image& image = *frame.image;
        // RGBA32 is SDL's name for the bytes red, green, blue, alpha in memory: the image's own order.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(image.getPixelData(), image.getWidth(), image.getHeight(), 32,
                                               image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        // The surface only borrows the image's pixels, so freeing it right after leaves the image
        // intact.
        SDL_Cursor* cursor = surface ? SDL_CreateColorCursor(surface, hotSpot.x, hotSpot.y) : nullptr;
        SDL_FreeSurface(surface);
        if (!cursor) {
            // Cursors of earlier frames have no other owner yet and would leak here.
            for (SDL_Cursor* made : cursors)
                SDL_FreeCursor(made);
            return {};
        }
        cursors.push_back(cursor);
    }
    return cursors;
}

// Returns the index in m_cursors that setMouseCursor takes, or -1. Off the main thread the id is
// returned before its native cursors exist, so a failure there shows only in the log and as a
// record whose frames stay empty.
int SDLWindow::internalLoadMouseCursor(const ImagePtr& image, const Point& hotSpot)
{
    std::vector<Image::Frame> frames = image->getFrames();
    // An image without frames of its own becomes a single frame; its delay of 0 is never read,
    // since animateCursor skips records with fewer than two frames.
    if (frames.empty()) frames.push_back({image, 0});
    std::vector<int32_t> delays;
    for (const auto& frame : frames)
        delays.push_back(frame.delay);
    // Must precede the clamping below: with a width of 0 the upper bound would be -1, under the
    // lower bound 0, which std::clamp does not allow.
    if (image->getWidth() <= 0 || image->getHeight() <= 0) {
        g_logger.error("Failed to create colored cursor");
        return -1;
    }
    // A hot spot outside the image is kept on its nearest edge pixel.
    const Point spot(std::clamp(hotSpot.x, 0, image->getWidth() - 1), std::clamp(hotSpot.y, 0, image->getHeight() - 1));

    // Native cursors are made where SDL's cursors and the display connection live: at once on the main
    // thread, else at its next poll, which comes before any switch to the cursor asked for after this.
    if (stdext::getThreadId() == g_mainThreadId) {
        std::vector<SDL_Cursor*> cursors = createCursorFrames(frames, spot);
        if (cursors.empty()) {
            g_logger.error("Failed to create colored cursor");
            return -1;
        }
        std::lock_guard lock(m_cursorsMutex);
        m_cursors.push_back({std::move(cursors), std::move(delays)});
        return static_cast<int>(m_cursors.size()) - 1;
    }

    size_t id = 0;
    {
        // Reserves the slot now, so the id stays right whatever other threads add before the task
        // runs: with three records present, this one gets id 3.
        std::lock_guard lock(m_cursorsMutex);
        id = m_cursors.size();
        m_cursors.push_back({{}, std::move(delays)});
    }
    g_mainDispatcher.addEvent([this, id, frames = std::move(frames), spot] {
        std::vector<SDL_Cursor*> cursors = createCursorFrames(frames, spot);
        if (cursors.empty()) g_logger.error("Failed to create colored cursor");
        std::lock_guard lock(m_cursorsMutex);
        // Found by index, since the vector may have grown and moved its records since the slot was
        // reserved.
        m_cursors[id].frames = std::move(cursors);
    });
    return static_cast<int>(id);
}

void SDLWindow::setMouseCursor(int cursorId)
{
    g_mainDispatcher.addEvent([this, cursorId] {
        std::lock_guard lock(m_cursorsMutex);
        // Checked when the task runs, not when it is queued, because the records may have changed
        // in between.
        if (cursorId < 0 || cursorId >= static_cast<int>(m_cursors.size())) return;
        const CursorRecord& record = m_cursors[cursorId];
        if (record.frames.empty()) return; // its native cursors could not be made
        m_currentCursorId = cursorId;
        m_cursorFrame = 0;
        m_cursor = record.frames[0];
        // Gives the first frame its full delay before animateCursor moves on.
        if (record.frames.size() > 1) m_cursorTimer.restart();
        SDL_SetCursor(m_cursor);
    });
}

void SDLWindow::restoreMouseCursor()
{
    g_mainDispatcher.addEvent([this] {
        if (!m_cursor) return;
        m_cursor = nullptr;
        // An id of -1 stops animateCursor from putting an animated frame back over the default
        // cursor.
        m_currentCursorId = -1;
        SDL_SetCursor(m_defaultCursor);
    });
}

void SDLWindow::setSystemCursor(const std::string& name)
{
    g_mainDispatcher.addEvent([this, name] {
        const int id = systemCursorOf(name);
        // A reference to the cache slot, so a cursor made below is kept and reused by later calls
        // for the same id.
        SDL_Cursor*& cursor = m_systemCursors[id];
        if (!cursor) cursor = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(id));
        if (!cursor) return;
        m_cursor = cursor;
        m_currentCursorId = -1;
        SDL_SetCursor(m_cursor);
    });
}

void SDLWindow::animateCursor()
{
    std::lock_guard lock(m_cursorsMutex);
    if (m_currentCursorId < 0) return;
    const CursorRecord& record = m_cursors[m_currentCursorId];
    // The delay is that of the frame now showing. A late call still advances by one frame only;
    // none are skipped.
    if (record.frames.size() < 2 || m_cursorTimer.ticksElapsed() < record.delays[m_cursorFrame]) return;
    m_cursorTimer.restart();
    // Wraps to the start: with three frames, frame 2 is followed by (2 + 1) % 3 = 0.
    m_cursorFrame = (m_cursorFrame + 1) % static_cast<int32_t>(record.frames.size());
    m_cursor = record.frames[m_cursorFrame];
    SDL_SetCursor(m_cursor);
}

void SDLWindow::showMouse()
{
    // Calls are counted, so two hides need two shows. The count changes at once but is read when
    // the queued task runs, so a quick hide and show settle on the final count.
    ++m_cursorDisplayCount;
    g_mainDispatcher.addEvent([this] { applyCursorVisibility(); });
}

void SDLWindow::hideMouse()
{
    --m_cursorDisplayCount;
    g_mainDispatcher.addEvent([this] { applyCursorVisibility(); });
}

void SDLWindow::applyCursorVisibility()
{
    SDL_ShowCursor(m_cursorDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void SDLWindow::destroyCursors()
{
    // Switched first, so that none of the cursors freed below is the one on display.
    SDL_SetCursor(m_defaultCursor);
    m_cursor = nullptr;
    m_currentCursorId = -1;
    std::lock_guard lock(m_cursorsMutex);
    for (const auto& record : m_cursors)
        for (SDL_Cursor* frame : record.frames)
            SDL_FreeCursor(frame);
    m_cursors.clear();
    for (SDL_Cursor*& cursor : m_systemCursors) {
        SDL_FreeCursor(cursor);
        // Nulled so that no freed pointer stays in the cache that setSystemCursor looks in.
        cursor = nullptr;
    }
    SDL_FreeCursor(m_defaultCursor);
    m_defaultCursor = nullptr;
}
