-- The options window, made when it is first opened and then shown and hidden by the Options button.
OptionsWindow = {}

local window
local kFrameRateCaps = { fpsCap30 = 30, fpsCap60 = 60, fpsCap144 = 144, fpsCapNone = 0 }

local function showSceneWidget(id, shown)
  local widget = StartScreen.getWidget(id)
  if widget then
    widget:setVisible(shown)
  end
end

local function markFrameRateCap(cap)
  for id, value in pairs(kFrameRateCaps) do
    window:recursiveGetChildById(id):setOn(value == cap)
  end
end

local function create()
  window = g_ui.displayUI("/startscreen/options")
  window.onClose = OptionsWindow.hide
  local checkBoxes = {
    showFpsBox = function(checked) showSceneWidget("fpsLabel", checked) end,
    showBusyBox = function(checked) showSceneWidget("busyIndicator", checked) end,
    showSparksBox = function(checked) showSceneWidget("campfireSparks", checked) end,
    widgetOutlinesBox = function(checked) g_ui.setDebugBoxesDrawing(checked) end,
    musicBox = function(checked) StartScreen.setMusicOn(checked) end,
  }
  for id, apply in pairs(checkBoxes) do
    window:recursiveGetChildById(id).onCheckChange = function(_, checked) apply(checked) end
  end
  for id, cap in pairs(kFrameRateCaps) do
    window:recursiveGetChildById(id).onClick = function()
      g_app.setMaxFps(cap)
      markFrameRateCap(cap)
    end
  end
  markFrameRateCap(g_app.getMaxFps())
  window:recursiveGetChildById("rendererLabel"):setText(
    string.format("Renderer asked for in config.ini: %s", g_configs.getRenderBackend()))
  window:recursiveGetChildById("buildLabel"):setText(
    string.format("Version %s for %s %s", g_app.getVersion(), g_app.getOs(), g_app.getBuildArch()))
end

function OptionsWindow.toggle()
  if window and window:isVisible() then
    OptionsWindow.hide()
    return
  end
  if not window then
    create()
  end
  Controls.showWindow(window)
end

function OptionsWindow.hide()
  if window then
    window:hide()
  end
end

function OptionsWindow.terminate()
  if window then
    window:destroy()
    window = nil
  end
end
