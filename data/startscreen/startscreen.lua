-- The start screen: the scene with its status bar, and the keys that work wherever the focus is: Escape
-- closes the topmost window, F12 takes a screenshot.
StartScreen = {}

local screen
local busyEvent
local busyAngle = 0
-- One step of the busy indicator's turn every 40 ms: a full turn in 1.2 s.
local kBusyStepDegrees = 12
local kBusyStepMs = 40

local function onRootKeyDown(_, key, modifiers)
  if key == Keys.Escape and modifiers == KeyboardModifiers.None then
    local window = Controls.topClosableWindow()
    if window then
      Controls.closeWindow(window)
      return true
    end
  elseif key == Keys.F12 then
    g_app.doScreenshot("")
    Demo.log("startscreen", "screenshot: saving screenshot.png in " .. g_resources.getWriteDir())
    return true
  end
  return false
end

-- Where the campfire sits in the background picture, which stretches over the whole screen: the horizontal
-- middle of the fire and the bottom of the sparks' area, as fractions of the 1280 x 720 picture.
local kFireCentreX = 200 / 1280
local kSparksBottomMargin = 76 / 720

local function keepSparksOnTheFire(widget, rect)
  local sparks = widget:getChildById("campfireSparks")
  sparks:setMarginLeft(math.floor(rect.width * kFireCentreX - sparks:getWidth() / 2 + 0.5))
  sparks:setMarginBottom(math.floor(rect.height * kSparksBottomMargin + 0.5))
end

-- The start screen's music: the demo's three pieces (made at build time into /sounds/), in an order shuffled
-- anew at each piece added, fading in over two seconds and repeating until the screen goes.
local kMusicChannel = 1
local kMusicPieces = { 1, 2, 3 }

local function startMusic()
  if not g_sounds.loadClientFiles("/sounds/") then
    Demo.log("startscreen", "music: no sound catalog in /sounds/")
    return
  end
  local music = g_sounds.getChannel(kMusicChannel)
  for _, id in ipairs(kMusicPieces) do
    music:enqueue("/sounds/" .. g_sounds.getAudioFileNameById(id), 2.0, 0.5, 1.0)
  end
  Demo.log("startscreen", string.format("music: a playlist of %d pieces on channel %d", #kMusicPieces, kMusicChannel))
end

-- The options' music switch: off silences the channel at once, on resumes its playlist.
function StartScreen.setMusicOn(on)
  g_sounds.getChannel(kMusicChannel):setEnabled(on)
end

local function turnBusyIndicator()
  busyAngle = (busyAngle + kBusyStepDegrees) % 360
  screen:recursiveGetChildById("busyIndicator"):setStartAngle(busyAngle)
end

-- A small window that tells one thing; closing it gives the keyboard back to the window below.
function StartScreen.showMessage(title, text)
  Demo.log("startscreen", "message: " .. title)
  local message = g_ui.displayUI("/startscreen/message")
  message:setText(title)
  message:getChildById("messageText"):setText(text)
  local close = function()
    message:destroy()
    local windows = g_ui.getRootWidget():getChildren()
    for index = #windows, 1, -1 do
      if windows[index]:isVisible() and windows[index].onClose then
        windows[index]:focus()
        break
      end
    end
  end
  message.onClose = close
  message:getChildById("okButton").onClick = close
  Controls.showWindow(message)
end

function StartScreen.init()
  local root = g_ui.getRootWidget()
  root:setLayout(UIAnchorLayout.create(root))
  root.onKeyDown = onRootKeyDown

  screen = g_ui.displayUI("/startscreen/startscreen")
  screen.onGeometryChange = keepSparksOnTheFire
  keepSparksOnTheFire(screen, screen:getRect())
  screen:getChildById("versionLabel"):setText(string.format("%s %s", g_app.getCompactName(), g_app.getVersion()))
  g_app.onFps = function(fps)
    screen:getChildById("fpsLabel"):setText(string.format("FPS %d", fps))
  end
  busyEvent = g_dispatcher.cycleEvent(turnBusyIndicator, kBusyStepMs)

  EnterGame.init()
  LoginWindow.init()
  startMusic()
  Demo.log("startscreen", "loaded: the start screen is shown")
end

function StartScreen.terminate()
  OptionsWindow.terminate()
  EnterGame.terminate()
  LoginWindow.terminate()
  if busyEvent then
    busyEvent:cancel()
    busyEvent = nil
  end
  g_app.onFps = nil
  g_sounds.getChannel(kMusicChannel):stop(0)
  g_ui.getRootWidget().onKeyDown = nil
  if screen then
    screen:destroy()
    screen = nil
  end
end

-- While a game runs the scene and its windows give way to the game screen (the game's start stops the music).
function StartScreen.hide()
  OptionsWindow.hide()
  LoginWindow.hide()
  screen:hide()
end

function StartScreen.show()
  screen:show()
  LoginWindow.show()
  EnterGame.showMessageAfterGame()
end

-- The parts of the scene that the options show or hide.
function StartScreen.getWidget(id)
  return screen and screen:recursiveGetChildById(id)
end
