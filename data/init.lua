-- Start-up script of the demo work directory: shows that scripts run and reach the framework; the modules it
-- will load come later.
g_logger.info(string.format("init.lua: running on %s from %s", jit and jit.version or _VERSION,
                            g_resources.getWorkDir()))
g_logger.info("init.lua: " .. g_platform.getOSName() .. ", frame clock at " .. g_clock.millis() .. " ms")
