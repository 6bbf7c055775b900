-- The helpers every demo module uses: one log line format for all of them.
Demo = {}

function Demo.log(module, text)
  g_logger.info(string.format("[%s] %s", module, text))
end
