-- The game screen, shown from the game's start to its end: arrow keys walk (held, they repeat), a click on the
-- map walks there, a right click uses what lies there, an item dragged off the map drops into a container,
-- Enter in the console talks, Escape logs out; steps and chat lines sound. The start screen comes back when the
-- game ends.
GameScreen = {}

local screen
local logoutEvent
-- Whether the player asked for the game's end; any other end is the server's, which the player is told of.
local logoutAsked = false
-- A server that takes the logout but keeps the connection open is left after this long.
local kLogoutWaitMs = 3000
local kArrowDirections = { [Keys.Up] = 0, [Keys.Right] = 1, [Keys.Down] = 2, [Keys.Left] = 3 }

local function onConsoleKeyPress(edit, key, modifiers)
  if modifiers ~= KeyboardModifiers.None then
    return false
  end
  local direction = kArrowDirections[key]
  if direction then
    Figures.stepAsked()
    g_game.walk(direction)
    return true
  end
  if key == Keys.Enter then
    Console.say(edit)
    return true
  end
  return false
end

-- A left click on the map walks to that square along the shortest route the client knows of; a right click
-- uses what lies on top there (a container opens).
local kLeftButton = 1
local kRightButton = 2
local kPathComplexity = 10000
local kPathFound = 0

local function useAt(map, mousePos)
  local tile = map:getTile(mousePos)
  local thing = tile and tile:getTopUseThing()
  if not thing then
    return false
  end
  g_game.use(thing)
  return true
end

local function onMapMouseRelease(map, mousePos, button)
  if button == kRightButton then
    return useAt(map, mousePos)
  end
  local player = g_game.getLocalPlayer()
  local start = player and player:getPosition()
  local goal = map:getPosition(mousePos)
  if button ~= kLeftButton or not start or not goal then
    return false
  end
  -- The route and how the search ended come back as two values.
  local directions, result = g_map.findPath(start, goal, kPathComplexity, 0)
  if result ~= kPathFound or #directions == 0 then
    Demo.log("gamescreen", string.format("no way to %d, %d, %d", goal.x, goal.y, goal.z))
    return false
  end
  g_game.autoWalk(directions, start)
  return true
end

local function show()
  StartScreen.hide()
  screen = g_ui.displayUI("/gamescreen/gamescreen")
  screen.onClose = GameScreen.logout
  local map = screen:getChildById("gameMapPanel")
  map:followCreature(g_game.getLocalPlayer())
  map.onMouseRelease = onMapMouseRelease
  ItemDrag.attachMap(map)
  Console.attach(screen:recursiveGetChildById("consoleText"))
  ContainerWindow.attach(screen:getChildById("containerPanel"))
  local edit = screen:recursiveGetChildById("consoleEdit")
  edit.onKeyPress = onConsoleKeyPress
  StatusLine.start(screen:getChildById("statusLine"))
  Figures.start()
  screen:raise()
  screen:focus()
  screen:getChildById("consolePanel"):focusChild(edit, FocusReasons.Active)
  Demo.log("gamescreen", string.format("the game screen is shown: %s in %s", g_game.getCharacterName(),
                                       g_game.getWorldName()))
end

local function hide()
  logoutAsked = false
  if logoutEvent then
    logoutEvent:cancel()
    logoutEvent = nil
  end
  StatusLine.stop()
  Figures.stop()
  Console.detach()
  ContainerWindow.detach()
  ItemDrag.detach()
  if screen then
    -- A creature the camera still follows would keep moving on every iteration after the screen has gone.
    screen:getChildById("gameMapPanel"):followCreature(nil)
    screen:destroy()
    screen = nil
  end
end

function GameScreen.init()
  GameSounds.init()
  Figures.init()
  g_game.onGameStart = function()
    EnterGame.onGameStart()
    show()
  end
  g_game.onGameEnd = function()
    if not logoutAsked then
      Demo.log("gamescreen", "the server ended the game")
      EnterGame.noteSessionEnd("The game server ended the session.")
    end
    hide()
    StartScreen.show()
    Demo.log("gamescreen", "the game ended: back at the login window")
  end
  g_game.onTalk = function(...)
    Console.onTalk(...)
    GameSounds.onTalk()
  end
  g_game.onTextMessage = Console.onTextMessage
  -- Closing the window ends a game in progress before the program winds down.
  g_app.onTerminate = function()
    if g_game.isOnline() then
      logoutAsked = true
      g_game.forceLogout()
    end
    hide()
  end
end

function GameScreen.terminate()
  hide()
  Figures.terminate()
  g_game.onGameStart = nil
  g_game.onGameEnd = nil
  g_game.onTalk = nil
  g_game.onTextMessage = nil
  g_app.onTerminate = nil
  GameSounds.terminate()
end

-- The server ends the session on the logout; one that does not is left after a while.
function GameScreen.logout()
  if logoutEvent or not g_game.isOnline() then
    return
  end
  Demo.log("gamescreen", "logging out")
  logoutAsked = true
  g_game.safeLogout()
  logoutEvent = g_dispatcher.scheduleEvent(function()
    logoutEvent = nil
    if g_game.isOnline() then
      Demo.log("gamescreen", "the server kept the session after the logout: leaving it")
      g_game.forceLogout()
    end
  end, kLogoutWaitMs)
end
