-- Figures of the game screen for whoever measures the client, logged only when MARLWICK_DEMO_FIGURES names
-- a report interval in milliseconds: when the map was shown, and how long after the character's login was
-- asked; how long after its arrow key each step changed the player's position (its way through the server and
-- back); and the profiler's reports at that interval while the game screen shows.
Figures = {}

local reportInterval = tonumber(os.getenv("MARLWICK_DEMO_FIGURES") or "")
local measuring = false
-- When the last login to a world was asked, and the login that the timed one stands in for.
local loginAskedAt
local untimedLoginWorld
-- When the last arrow key asked for a step that has not shown yet.
local stepAskedAt

local function onLocalPlayerPositionChange(player, newPos, oldPos)
  if not measuring or not stepAskedAt then
    return
  end
  local micros = g_clock.realMicros() - stepAskedAt
  stepAskedAt = nil
  Demo.log("figures", string.format("a step moved the player %.3f ms after its key", micros / 1000))
end

function Figures.stepAsked()
  if measuring then
    stepAskedAt = g_clock.realMicros()
  end
end

-- The login is timed where the character list asks for it, whoever calls it. The handler is set on the class
-- before any game makes a local player: an object remembers that it had none.
function Figures.init()
  if not reportInterval or reportInterval <= 0 then
    return
  end
  LocalPlayer.onPositionChange = onLocalPlayerPositionChange
  untimedLoginWorld = g_game.loginWorld
  g_game.loginWorld = function(...)
    loginAskedAt = g_clock.realMillis()
    return untimedLoginWorld(...)
  end
end

function Figures.terminate()
  LocalPlayer.onPositionChange = nil
  if untimedLoginWorld then
    g_game.loginWorld = untimedLoginWorld
    untimedLoginWorld = nil
  end
end

function Figures.start()
  if not reportInterval or reportInterval <= 0 then
    return
  end
  measuring = true
  local now = g_clock.realMillis()
  Demo.log("figures", string.format("the map is shown %d ms after start, %d ms after its login was asked", now,
                                    now - (loginAskedAt or now)))
  g_profiler.setReportInterval(reportInterval)
  g_profiler.setEnabled(true)
end

function Figures.stop()
  if not measuring then
    return
  end
  measuring = false
  stepAskedAt = nil
  g_profiler.setEnabled(false)
end
