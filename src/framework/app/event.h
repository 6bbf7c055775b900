#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/luaengine/luaobject.h"

// A named callback that a dispatcher runs once on the thread that polls it. Not thread-safe: it is
// executed, cancelled and read on that thread only.
class Event : public LuaObject
{
public:
    using Callback = std::function<void()>;

    Event() : Event("Event", nullptr) {}
    Event(std::string name, Callback callback) : m_name(std::move(name)), m_callback(std::move(callback)) {}
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
    // Deferred events are held by value in lists that grow under a spin lock: a move must not copy the
    // callback (running its captures' copy and destruction under the lock) nor throw. Like a copy, the moved
    // event has no owner and no fields table; it takes over the field cache.
    Event(Event&& other) noexcept
        : m_name(std::move(other.m_name)), m_callback(std::move(other.m_callback)), m_canceled(other.m_canceled),
          m_executed(other.m_executed)
    {
        m_luaFieldCache = std::move(other.m_luaFieldCache);
    }
    Event& operator=(Event&& other) noexcept
    {
        m_name = std::move(other.m_name);
        m_callback = std::move(other.m_callback);
        m_canceled = other.m_canceled;
        m_executed = other.m_executed;
        m_luaFieldCache = std::move(other.m_luaFieldCache);
        return *this;
    }

    virtual void execute();
    // Releases the callback at once, so whatever it captured is freed now.
    void cancel();

    const std::string& getName() const { return m_name; }
    bool isCanceled() const { return m_canceled; }
    bool isExecuted() const { return m_executed; }

protected:
    // Calls the callback and hands it back (the event holds none while it runs).
    Callback runCallback();

    std::string m_name;
    Callback m_callback;
    bool m_canceled{false};
    bool m_executed{false};
};

using EventPtr = std::shared_ptr<Event>;
