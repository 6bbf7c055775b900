-- Start-up script of the demo work directory: opens the window at its fixed size, finds the modules one
-- directory below it, loads the auto-load ones in two priority bands and reports what was loaded, in order.
g_logger.info(string.format("init.lua: running on %s from %s", jit and jit.version or _VERSION,
                            g_resources.getWorkDir()))
g_logger.info(string.format("init.lua: config.ini asks for the '%s' renderer", g_configs.getRenderBackend()))

-- Screenshots and remembered settings go to the user's own folder, never into the work directory.
g_resources.setupUserWriteDir("demo")
g_window.setTitle("Velmo")
g_window.resize({ width = 1280, height = 720 })

g_modules.discoverModules()
local names = {}
for _, module in ipairs(g_modules.getModules()) do
  names[#names + 1] = module:getName()
end
table.sort(names)
g_logger.info("init.lua: discovered modules: " .. table.concat(names, ", "))

-- The libraries first, then everything else; a module pulls in what it depends on.
g_modules.autoLoadModules(150)
g_modules.autoLoadModules(9999)
g_modules.ensureModuleLoaded("greeter")

local loaded, skipped = {}, {}
for _, module in ipairs(g_modules.getModules()) do
  if module:isLoaded() then
    table.insert(loaded, 1, module:getName())
  else
    skipped[#skipped + 1] = module:getName()
  end
end
g_logger.info("init.lua: load order: " .. table.concat(loaded, " -> "))
g_logger.info("init.lua: not loaded: " .. table.concat(skipped, ", "))

-- The greeter runs sandboxed: its globals live in its own table, not in the shared one.
local sandbox = g_modules.getModule("greeter"):getSandbox()
g_logger.info(string.format("init.lua: the greeter's own greeting is %s; the shared global greeting is %s",
                            type(sandbox.greeting), type(greeting)))
