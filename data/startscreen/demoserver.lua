-- The demo's own game server, as scripts/run-demo.sh (and so `make run`) names it to the client through the
-- environment: MARLWICK_DEMO_LOGIN is the HTTPS login's "host:port", MARLWICK_DEMO_RSA the game login's public
-- key ("modulus exponent", in decimal) and MARLWICK_DEMO_ASSETS the folder of the thing-type and sprite files
-- drawn at build time (data/things/ unless the build put them elsewhere).
DemoServer = {
  account = "demo",
  password = "demo",
  loginPath = "/login",
  -- The client version and features the server's profile names (scripts/run-demo.sh): frame checksums,
  -- account names, the login challenge, the ping chain (which measures the status line's ping), the action
  -- sequence and the RSA-encrypted login with XTEA after it.
  clientVersion = 1098,
  features = { 1, 2, 3, 24, 32, 63 },
}

local assetsLoaded = false

-- The server's address and key, or nil and what the user can do about it.
function DemoServer.get()
  local login = os.getenv("MARLWICK_DEMO_LOGIN")
  local rsa = os.getenv("MARLWICK_DEMO_RSA")
  if not login or login == "" then
    return nil, "No login server is set. Start the demo with make run or scripts/run-demo.sh, which start "
      .. "its server beside the client."
  end
  local host, port = login:match("^([^:]+):(%d+)$")
  port = tonumber(port)
  local modulus, exponent = (rsa or ""):match("^(%d+) (%d+)$")
  if not host or not port or port < 1 or port > 65535 or not modulus then
    return nil, "The demo's server settings are malformed. Start the demo again with make run."
  end
  return { host = host, port = port, modulus = modulus, exponent = exponent }
end

local function loadAssets()
  local folder = os.getenv("MARLWICK_DEMO_ASSETS")
  local path = "/things/" .. DemoServer.clientVersion
  if folder and folder ~= "" and g_resources.addSearchPath(folder, true) then
    path = "/" .. DemoServer.clientVersion
  end
  if not g_things.loadDat(path) or not g_sprites.loadSpr(path) then
    return false
  end
  return true
end

-- Sets the client up as the server expects it: versions, features, the key of the game login and, once, the
-- asset files. False and the reason when the asset files cannot be read.
function DemoServer.prepareGame(server)
  if not assetsLoaded then
    g_gameConfig.setLastSupportedVersion(DemoServer.clientVersion)
    g_game.setClientVersion(DemoServer.clientVersion)
    g_game.setProtocolVersion(DemoServer.clientVersion)
    for _, feature in ipairs(DemoServer.features) do
      g_game.enableFeature(feature)
    end
    if not loadAssets() then
      return false, "The demo's thing-type and sprite files could not be read. Build them with: "
        .. "cmake --build build/release --target demo_assets"
    end
    assetsLoaded = true
  end
  g_crypt.rsaSetPublicKey(server.modulus, server.exponent)
  return true
end
