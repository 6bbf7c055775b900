-- The game screen's sounds, numbered effects of the demo's sound catalog (which the start screen loads): a step
-- each time the server moves the local player a square, a chime with every chat line that arrives. The music
-- switch of the options leaves them alone: effects play beside the channels, at the effects channel's volume.
GameSounds = {}

local kStepEffect = 1
local kChatEffect = 2

-- On the server's move, not on the key press: a step into a wall makes no sound.
local function onLocalPlayerWalk()
  g_sounds.playSoundEffect(kStepEffect)
end

-- Set on the class before any game makes a local player: an object remembers that it had no handler.
function GameSounds.init()
  LocalPlayer.onWalk = onLocalPlayerWalk
end

function GameSounds.terminate()
  LocalPlayer.onWalk = nil
end

function GameSounds.onTalk()
  g_sounds.playSoundEffect(kChatEffect)
end
