-- The account window. Logging in needs the network, which the program does not have yet: the button says
-- so in the log and in a message window. Only the account name is ever remembered, never the password.
LoginWindow = {}

local window
local settings
local kSettingsFile = "/startscreen.mwml"

local function showMessage(title, text)
  local message = g_ui.displayUI("/startscreen/message")
  message:setText(title)
  message:getChildById("messageText"):setText(text)
  local close = function()
    message:destroy()
    if window then
      window:focus()
    end
  end
  message.onClose = close
  message:getChildById("okButton").onClick = close
  Controls.showWindow(message)
end

local function rememberAccount()
  local remember = window:getChildById("rememberBox"):isChecked()
  settings:setValue("account", remember and window:getChildById("accountEdit"):getText() or "")
  settings:save()
end

function LoginWindow.init()
  settings = g_configs.create(kSettingsFile)
  window = g_ui.displayUI("/startscreen/loginwindow")
  local account = settings:getValue("account")
  if account and account ~= "" then
    window:getChildById("accountEdit"):setText(account)
    window:getChildById("rememberBox"):setChecked(true)
  end
  Controls.showWindow(window)
  window:focusChild(window:getChildById("accountEdit"), FocusReasons.Active)
end

function LoginWindow.terminate()
  if window then
    window:destroy()
    window = nil
  end
  settings = nil
end

function LoginWindow.login()
  rememberAccount()
  Demo.log("startscreen", "login is not connected yet: the network comes later")
  showMessage("Not connected", "Logging in needs the network, which comes later. Your account name and "
    .. "password were not sent anywhere.")
end
