-- The characters of the account: Up and Down or the mouse choose one, Enter or a double click enters its
-- world, Escape goes back to the login window.
CharacterList = {}

local window

local function entries()
  return window:recursiveGetChildById("characterPanel"):getChildren()
end

local function chosenEntry()
  for _, widget in ipairs(entries()) do
    if widget:isFocused() then
      return widget
    end
  end
  return entries()[1]
end

local function moveChoice(step)
  local list = entries()
  local chosen = chosenEntry()
  for index, widget in ipairs(list) do
    if widget == chosen then
      local next = list[math.max(1, math.min(#list, index + step))]
      window:recursiveGetChildById("characterPanel"):focusChild(next, FocusReasons.Keyboard)
      return
    end
  end
end

local function onKeyPress(widget, key, modifiers)
  if key == Keys.Up or key == Keys.Down then
    moveChoice(key == Keys.Up and -1 or 1)
    return true
  end
  return Controls.windowKeyPress(widget, key, modifiers)
end

function CharacterList.show(characters)
  CharacterList.hide()
  window = g_ui.displayUI("/startscreen/characterlist")
  window.onClose = CharacterList.back
  window.onKeyPress = onKeyPress
  local panel = window:recursiveGetChildById("characterPanel")
  for _, character in ipairs(characters) do
    local entry = g_ui.createWidget("ListEntry", panel)
    entry:setText(string.format("%s (%s)", character.name, character.worldName))
    entry.character = character
    entry.onDoubleClick = function()
      EnterGame.enterWorld(character)
      return true
    end
  end
  Controls.showWindow(window)
  panel:focusChild(entries()[1], FocusReasons.Active)
end

function CharacterList.enter()
  local chosen = window and chosenEntry()
  if chosen then
    EnterGame.enterWorld(chosen.character)
  end
end

function CharacterList.back()
  CharacterList.hide()
  LoginWindow.show()
end

function CharacterList.hide()
  if window then
    window:destroy()
    window = nil
  end
end
