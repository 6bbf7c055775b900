-- The chat console: what creatures say and what the server tells, newest at the bottom; the edit below sends
-- a line with Enter.
Console = {}

local kKeptLines = 9
local lines = {}
local textLabel

local function refresh()
  if textLabel then
    textLabel:setText(table.concat(lines, "\n"))
  end
end

function Console.addLine(text)
  Demo.log("console", text)
  lines[#lines + 1] = text
  while #lines > kKeptLines do
    table.remove(lines, 1)
  end
  refresh()
end

function Console.attach(label)
  textLabel = label
  lines = {}
  refresh()
end

function Console.detach()
  textLabel = nil
  lines = {}
end

function Console.onTalk(name, level, mode, text)
  Console.addLine(string.format("%s: %s", tostring(name), tostring(text)))
end

function Console.onTextMessage(mode, text)
  Console.addLine(tostring(text))
end

-- Enter says the edit's line and empties it.
function Console.say(edit)
  local text = edit:getText()
  if text == "" then
    return
  end
  g_game.talk(text)
  edit:setText("")
end
