-- What the demo's controls do, shared by their styles in controls.mwui: buttons and check boxes answer the
-- keyboard as they answer the mouse, windows move the focus with Tab and close with Escape.
Controls = {}

-- Space or Enter on a focused button or check box is a click.
function Controls.activateOnKey(widget, key)
  if key ~= Keys.Space and key ~= Keys.Enter then
    return false
  end
  if widget.onClick then
    widget.onClick(widget, widget:getPosition())
  end
  return true
end

function Controls.toggle(checkBox)
  checkBox:setChecked(not checkBox:isChecked())
  if checkBox.onCheckChange then
    checkBox.onCheckChange(checkBox, checkBox:isChecked())
  end
  return true
end

-- The controls of a widget's subtree that Tab visits, in the order they are written: those whose style sets
-- tabStop, inside panels too.
local function collectTabStops(widget, stops)
  for _, child in ipairs(widget:getChildren()) do
    if child:isVisible() and child:isEnabled() and child:isFocusable() then
      if child.tabStop then
        stops[#stops + 1] = child
      else
        collectTabStops(child, stops)
      end
    end
  end
  return stops
end

-- The deepest widget of the window's focus chain.
local function focusedControl(window)
  local widget = window:getFocusedChild()
  while widget and widget:getFocusedChild() do
    widget = widget:getFocusedChild()
  end
  return widget
end

-- Focuses the control and every panel between it and the window, so that the keys reach it.
local function focusControl(window, control)
  local path = {}
  local widget = control
  while widget and widget ~= window do
    table.insert(path, 1, widget)
    widget = widget:getParent()
  end
  local parent = window
  for _, step in ipairs(path) do
    parent:focusChild(step, FocusReasons.Keyboard)
    parent = step
  end
end

function Controls.focusNextControl(window, backwards)
  local stops = collectTabStops(window, {})
  if #stops == 0 then
    return
  end
  local current = focusedControl(window)
  local position
  for index, stop in ipairs(stops) do
    if stop == current then
      position = index
    end
  end
  local target
  if not position then
    target = backwards and #stops or 1
  elseif backwards then
    target = (position - 2) % #stops + 1
  else
    target = position % #stops + 1
  end
  focusControl(window, stops[target])
end

-- Tab and Shift+Tab cycle through a window's controls (a text edit moves on among its siblings by itself);
-- Enter clicks the window's default button, named by its field defaultButtonId.
function Controls.windowKeyPress(window, key, modifiers)
  if key == Keys.Tab then
    Controls.focusNextControl(window, bit.band(modifiers, KeyboardModifiers.Shift) ~= 0)
    return true
  end
  if key == Keys.Enter and window.defaultButtonId then
    local button = window:recursiveGetChildById(window.defaultButtonId)
    if button and button:isEnabled() then
      return Controls.activateOnKey(button, key)
    end
  end
  return false
end

-- A window shown on top of the others takes the keyboard.
function Controls.showWindow(window)
  window:show()
  window:raise()
  window:focus()
end

-- A window that can be closed has a field onClose: hiding or destroying it is its own business.
function Controls.closeWindow(window)
  if window.onClose then
    window.onClose(window)
  end
end

-- The topmost shown window of the root that can be closed, or nil.
function Controls.topClosableWindow()
  local children = g_ui.getRootWidget():getChildren()
  for index = #children, 1, -1 do
    local child = children[index]
    if child:isVisible() and child.onClose then
      return child
    end
  end
  return nil
end
