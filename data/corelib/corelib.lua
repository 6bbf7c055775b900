-- The helpers every demo module uses: one log line format for all of them, and the fonts, particle effects
-- and control styles that the screens draw with.
Demo = {}

function Demo.log(module, text)
  g_logger.info(string.format("[%s] %s", module, text))
end

-- The TrueType title fonts are named after their file and pixel size, such as DejaVuSerif-Bold_24.
local fonts = { "/fonts/sans-11", "/fonts/mono-11" }
local trueTypeFonts = {
  { file = "/fonts/DejaVuSerif-Bold.ttf", size = 24 },
  { file = "/fonts/DejaVuSerif-Bold.ttf", size = 48 },
}

function Demo.importResources()
  for _, font in ipairs(fonts) do
    g_fonts.importFont(font)
  end
  for _, font in ipairs(trueTypeFonts) do
    g_fonts.importFontWithSize(font.file, font.size)
  end
  g_particles.importParticle("/particles/sparkle")
  g_ui.importStyle("/corelib/controls")
end
