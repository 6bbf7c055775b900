-- The windows of the open containers, beside the map, one under the other: the server opens one when the
-- player uses a container and closes it again; each shows the container's items, kept up to date, and takes
-- an item dragged off the map into the slot it is dropped on.
ContainerWindow = {}

local panel
-- Container id to its window.
local windows = {}

-- What the window's cells show, as "id xcount" for each filled one.
local function describe(cells)
  local shown = {}
  for _, cell in ipairs(cells:getChildren()) do
    if cell:getItemId() ~= 0 then
      shown[#shown + 1] = string.format("%d x%d", cell:getItemId(), cell:getItemCount())
    end
  end
  return table.concat(shown, ", ")
end

-- Returns the cells' panel, or nil when the container has no window.
local function fill(container)
  local window = windows[container:getId()]
  if not window then
    return nil
  end
  local cells = window:getChildById("itemsPanel")
  cells:destroyChildren()
  for slot = 0, container:getCapacity() - 1 do
    local cell = g_ui.createWidget("ContainerCell", cells)
    cell:setItem(container:getItem(slot))
    ItemDrag.acceptAt(cell, container:getSlotPosition(slot), string.format("%s slot %d", container:getName(), slot))
  end
  return cells
end

local function refill(container)
  local cells = fill(container)
  if cells then
    Demo.log("container", string.format("%s shows %s", container:getName(), describe(cells)))
  end
end

local function close(container)
  local window = windows[container:getId()]
  if window then
    windows[container:getId()] = nil
    window:destroy()
  end
end

local function open(container, previous)
  if not panel then
    return
  end
  -- A container opened in the place of another takes over its window.
  if previous then
    close(previous)
  end
  close(container)
  local window = g_ui.loadUI("/gamescreen/containerwindow", panel)
  window:setText(container:getName())
  windows[container:getId()] = window
  fill(container)
  Demo.log("container", string.format("%s opened with %d items", container:getName(), container:getItemsCount()))
end

-- What every container tells its window.
local handlers = { onOpen = open, onClose = close, onAddItem = refill, onRemoveItem = refill, onUpdateItem = refill }

function ContainerWindow.attach(widget)
  panel = widget
  for event, handler in pairs(handlers) do
    Container[event] = handler
  end
end

function ContainerWindow.detach()
  for event in pairs(handlers) do
    Container[event] = nil
  end
  for _, window in pairs(windows) do
    window:destroy()
  end
  windows = {}
  panel = nil
end
