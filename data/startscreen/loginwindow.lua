-- The account window: it logs in through the demo's login server (EnterGame), pre-filled with the demo's
-- account when that server runs. Only the account name is ever remembered, never the password.
LoginWindow = {}

local window
local settings
local kSettingsFile = "/startscreen.mwml"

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
  elseif DemoServer.get() then
    window:getChildById("accountEdit"):setText(DemoServer.account)
    window:getChildById("passwordEdit"):setText(DemoServer.password)
  end
  LoginWindow.show()
end

function LoginWindow.terminate()
  if window then
    window:destroy()
    window = nil
  end
  settings = nil
end

function LoginWindow.show()
  Controls.showWindow(window)
  window:focusChild(window:getChildById("accountEdit"), FocusReasons.Active)
end

function LoginWindow.hide()
  window:hide()
end

function LoginWindow.focus()
  window:focus()
end

function LoginWindow.login()
  rememberAccount()
  EnterGame.login(window:getChildById("accountEdit"):getText(), window:getChildById("passwordEdit"):getText())
end
