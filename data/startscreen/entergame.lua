-- The account login: the login service answers over HTTPS (LoginHttp) with the account's characters and their
-- worlds, and the character chosen from that list enters its world through g_game.loginWorld. Every field of
-- the answer is checked before it is used: a login service may send anything.
EnterGame = {}

local loginHttp
local requestId = 0
-- The login in progress: its request number, the account, the password and the server.
local pending
-- A message that arrived while the game screen was up, shown once the start screen is back.
local messageAfterGame
-- Watches a world login until the game starts or the client hears why it did not.
local enteringWatch
local enteringAnswered
local kEnteringWatchMs = 100

local kMaxTextLength = 200
-- More than a list window can hold; a longer list from a login server is cut, so that building it cannot hold
-- up the screen.
local kMaxCharacters = 50

local function shortened(text)
  text = tostring(text)
  return #text > kMaxTextLength and text:sub(1, kMaxTextLength) .. "..." or text
end

local function validPort(port)
  return type(port) == "number" and port >= 1 and port <= 65535 and port == math.floor(port)
end

-- The characters that can enter a world of the answer, each with its world's name and address.
local function enterableCharacters(worldsText, charactersText)
  local worlds, worldsProblem = Json.decode(worldsText)
  local characters, charactersProblem = Json.decode(charactersText)
  if type(worlds) ~= "table" or type(characters) ~= "table" then
    return nil, "The login server's answer cannot be read: " .. tostring(worldsProblem or charactersProblem
      or "the worlds and characters are not lists")
  end
  local worldsById = {}
  for _, world in ipairs(worlds) do
    if type(world) == "table" and type(world.id) == "number" and type(world.name) == "string"
        and type(world.externaladdress) == "string" and validPort(world.externalport) then
      worldsById[world.id] = world
    end
  end
  local entries = {}
  for _, character in ipairs(characters) do
    local world = type(character) == "table" and worldsById[character.worldid]
    if #entries == kMaxCharacters then
      Demo.log("entergame", string.format("the answer lists more than %d characters: the rest are left out",
                                          kMaxCharacters))
      break
    elseif world and type(character.name) == "string" and character.name ~= "" then
      entries[#entries + 1] = { name = character.name, worldName = world.name, host = world.externaladdress,
                                port = world.externalport }
    else
      Demo.log("entergame", "left out a character of the answer without a name or a known world")
    end
  end
  return entries
end

function EnterGame.init()
  g_game.onLoginError = EnterGame.onLoginError
  g_game.onLoginWait = EnterGame.onLoginWait
  g_game.onConnectionError = EnterGame.onConnectionError
end

local function stopEnteringWatch()
  if enteringWatch then
    enteringWatch:cancel()
    enteringWatch = nil
  end
end

-- A server that closes the connection before the game starts, without a word the client could read, ends the
-- login silently (an orderly close is not an error); the player would see the character list go and nothing else.
local function watchEntering()
  stopEnteringWatch()
  enteringAnswered = false
  enteringWatch = g_dispatcher.cycleEvent(function()
    if not g_game.isLogging() then
      stopEnteringWatch()
      if not enteringAnswered then
        Demo.log("entergame", "the game server closed the connection before the game started")
        StartScreen.showMessage("Cannot enter the world",
                                "The game server closed the connection before the game started.")
      end
    end
  end, kEnteringWatchMs)
end

-- The game screen's start ends the watch: what ends the game from then on is the game screen's to tell.
function EnterGame.onGameStart()
  stopEnteringWatch()
end

function EnterGame.terminate()
  stopEnteringWatch()
  g_game.onLoginError = nil
  g_game.onLoginWait = nil
  g_game.onConnectionError = nil
  CharacterList.hide()
  pending = nil
  loginHttp = nil
end

function EnterGame.login(account, password)
  local server, problem = DemoServer.get()
  if not server then
    Demo.log("entergame", "no login server to ask")
    StartScreen.showMessage("Cannot log in", problem)
    return
  end
  requestId = requestId + 1
  pending = { id = requestId, account = account, password = password, server = server }
  loginHttp = loginHttp or LoginHttp.create()
  Demo.log("entergame", string.format("logging in at https://%s:%d%s", server.host, server.port, DemoServer.loginPath))
  loginHttp:httpLogin(server.host, DemoServer.loginPath, server.port, account, password, requestId, false, "")
end

function EnterGame.loginSuccess(id, session, worlds, characters)
  if not pending or id ~= pending.id then
    return
  end
  local entries, problem = enterableCharacters(worlds, characters)
  if not entries then
    Demo.log("entergame", "login answer refused: " .. problem)
    StartScreen.showMessage("Login failed", shortened(problem))
    return
  end
  if #entries == 0 then
    StartScreen.showMessage("No characters", "This account has no character that can enter a world.")
    return
  end
  Demo.log("entergame", string.format("logged in: %d characters", #entries))
  CharacterList.show(entries)
end

function EnterGame.loginFailed(id, message, code)
  if not pending or id ~= pending.id then
    return
  end
  pending = nil
  Demo.log("entergame", string.format("login failed (%s)", tostring(code)))
  StartScreen.showMessage("Login failed", shortened(message))
end

function EnterGame.enterWorld(entry)
  if not pending then
    return
  end
  local prepared, problem = DemoServer.prepareGame(pending.server)
  if not prepared then
    StartScreen.showMessage("Cannot enter the world", problem)
    return
  end
  local ok, failure = pcall(g_game.loginWorld, pending.account, pending.password, entry.worldName, entry.host,
                            entry.port, entry.name, "", "", "")
  if not ok then
    StartScreen.showMessage("Cannot enter the world", shortened(failure))
    return
  end
  CharacterList.hide()
  watchEntering()
  Demo.log("entergame", string.format("entering the world %s as %s", entry.worldName, entry.name))
end

function EnterGame.onLoginError(message)
  enteringAnswered = true
  Demo.log("entergame", "the game server refused the login")
  StartScreen.showMessage("Login failed", shortened(message))
end

-- A full world turns the login away for a while; the server closes the connection after saying so.
function EnterGame.onLoginWait(message, seconds)
  enteringAnswered = true
  Demo.log("entergame", string.format("the game server has a waiting list: retry in %s s", tostring(seconds)))
  StartScreen.showMessage("Waiting list", shortened(message))
end

-- During a game the message waits for the start screen, which comes back when the game ends.
function EnterGame.onConnectionError(message, code)
  enteringAnswered = true
  Demo.log("entergame", string.format("connection error %s", tostring(code)))
  if g_game.isOnline() then
    messageAfterGame = shortened(message)
    return
  end
  StartScreen.showMessage("Connection failed", shortened(message))
end

-- A game that ended without the player asking: the reason waits for the start screen, unless a connection
-- error already gave one.
function EnterGame.noteSessionEnd(text)
  messageAfterGame = messageAfterGame or text
end

function EnterGame.showMessageAfterGame()
  if messageAfterGame then
    StartScreen.showMessage("Connection lost", messageAfterGame)
    messageAfterGame = nil
  end
end
