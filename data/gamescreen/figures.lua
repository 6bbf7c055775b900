-- Figures of the game screen for whoever measures the client, logged only when MARLWICK_DEMO_FIGURES names
-- a report interval in milliseconds: when the map was shown, how long after its arrow key each step changed
-- the player's position (its way through the server and back), and the profiler's reports at that interval
-- while the game screen shows.
Figures = {}

local measuring = false
-- When the last arrow key asked for a step that has not shown yet.
local stepAskedAt

local function onLocalPlayerPositionChange(player, newPos, oldPos)
  if not stepAskedAt then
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

function Figures.start()
  local interval = tonumber(os.getenv("MARLWICK_DEMO_FIGURES") or "")
  if not interval or interval <= 0 then
    return
  end
  measuring = true
  Demo.log("figures", string.format("the map is shown %d ms after start", g_clock.realMillis()))
  LocalPlayer.onPositionChange = onLocalPlayerPositionChange
  g_profiler.setReportInterval(interval)
  g_profiler.setEnabled(true)
end

function Figures.stop()
  if not measuring then
    return
  end
  measuring = false
  stepAskedAt = nil
  LocalPlayer.onPositionChange = nil
  g_profiler.setEnabled(false)
end
