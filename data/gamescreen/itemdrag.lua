-- Dragging an item off the map: the drag takes the item on top of the square where it starts, a drop on a
-- container cell asks the server to move it into that slot. Whether it moves is the server's to say: the
-- container's window shows what the server then puts in it.
ItemDrag = {}

-- The item on its way, from the drag's start on the map to its drop.
local dragged

local function onMapDragEnter(map, mousePos)
  local tile = map:getTile(mousePos)
  local thing = tile and tile:getTopMoveThing()
  if not thing or not thing:isItem() or thing:isGround() then
    return false
  end
  dragged = thing
  return true
end

-- Wherever the item lands, the release ends the drag and is no click that walks.
local function onMapDragLeave(map, droppedOn, mousePos)
  dragged = nil
  return true
end

function ItemDrag.attachMap(map)
  map.onDragEnter = onMapDragEnter
  map.onDragLeave = onMapDragLeave
end

function ItemDrag.detach()
  dragged = nil
end

-- Makes `widget` take an item dropped on it to `position`, a container slot; `place` names it in the log.
function ItemDrag.acceptAt(widget, position, place)
  widget.onDrop = function(self, draggedWidget, mousePos)
    if not dragged then
      return false
    end
    -- A stack moves whole.
    local count = dragged:getCount()
    local from = dragged:getPosition()
    Demo.log("gamescreen", string.format("moving %d x%d from %d, %d, %d to %s", dragged:getId(), count, from.x,
                                         from.y, from.z, place))
    g_game.move(dragged, position, count)
    return true
  end
end
