/*
 * Binds the global logger to Lua under the name g_logger, so that scripts act on the same object
 * as the C++ code. The name is registered first, then each member is bound to it with that
 * object's address.
 */
#include "framework/core/logger.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerLoggerLuaFunctions()
{
    using Message = void (Logger::*)(std::string_view);
    g_lua.registerSingleton("g_logger");
    g_lua.bindSingletonMember("g_logger", "log", &Logger::log, &g_logger);
    g_lua.bindSingletonMember("g_logger", "fireOldMessages", &Logger::fireOldMessages, &g_logger);
    g_lua.bindSingletonMember("g_logger", "setLogFile", &Logger::setLogFile, &g_logger);
    g_lua.bindSingletonMember("g_logger", "setOnLog", &Logger::setOnLog, &g_logger);
    // The cast picks the overload that takes one finished text; error, for one, is also called
    // from C++ with a format and arguments.
    g_lua.bindSingletonMember("g_logger", "debug", static_cast<Message>(&Logger::debug), &g_logger);
    g_lua.bindSingletonMember("g_logger", "info", static_cast<Message>(&Logger::info), &g_logger);
    g_lua.bindSingletonMember("g_logger", "warning", static_cast<Message>(&Logger::warning), &g_logger);
    g_lua.bindSingletonMember("g_logger", "error", static_cast<Message>(&Logger::error), &g_logger);
    g_lua.bindSingletonMember("g_logger", "fatal", static_cast<Message>(&Logger::fatal), &g_logger);
    g_lua.bindSingletonMember("g_logger", "setLevel", &Logger::setLevel, &g_logger);
    g_lua.bindSingletonMember("g_logger", "getLevel", &Logger::getLevel, &g_logger);
}
