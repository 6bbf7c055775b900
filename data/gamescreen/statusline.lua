-- The status line: the local player's health and position and the connection's ping, read four times a second.
StatusLine = {}

local kRefreshMs = 250
local refreshEvent
local line

local function refresh()
  local player = g_game.getLocalPlayer()
  if not line or not player then
    return
  end
  line:getChildById("healthLabel"):setText(string.format("Health %d / %d", player:getHealth(),
                                                         player:getMaxHealth()))
  -- The player has no position until the server has placed it on the map.
  local position = player:getPosition()
  line:getChildById("positionLabel"):setText(position and string.format("Position %d, %d, %d", position.x,
                                                                        position.y, position.z) or "Position --")
  local ping = g_game.getPing()
  line:getChildById("pingLabel"):setText(ping >= 0 and string.format("Ping %d ms", ping) or "Ping --")
end

function StatusLine.start(widget)
  line = widget
  refresh()
  refreshEvent = g_dispatcher.cycleEvent(refresh, kRefreshMs)
end

function StatusLine.stop()
  if refreshEvent then
    refreshEvent:cancel()
    refreshEvent = nil
  end
  line = nil
end
