-- A JSON reader for the answers of login services, which may be anything: Json.decode gives the value, or nil
-- and the reason. Strings keep one byte per character: \u escapes above 255 become "?", as a widget could not
-- show them. Nesting deeper than 32 levels is refused, so that no answer can exhaust the stack.
Json = {}

local kMaxDepth = 32
local escapes = { ['"'] = '"', ['\\'] = '\\', ['/'] = '/', b = '\b', f = '\f', n = '\n', r = '\r', t = '\t' }

local readValue

local function skipSpace(text, at)
  return text:find("[^ \t\r\n]", at) or #text + 1
end

local function fail(at, what)
  error({ json = string.format("%s at byte %d", what, at) }, 0)
end

local function readString(text, at)
  local parts = {}
  local index = at + 1
  while true do
    local stop = text:find('["\\]', index)
    if not stop then fail(at, "unterminated string") end
    parts[#parts + 1] = text:sub(index, stop - 1)
    if text:sub(stop, stop) == '"' then
      return table.concat(parts), stop + 1
    end
    local kind = text:sub(stop + 1, stop + 1)
    if kind == "u" then
      local hex = text:sub(stop + 2, stop + 5)
      if not hex:match("^%x%x%x%x$") then fail(stop, "bad \\u escape") end
      local code = tonumber(hex, 16)
      parts[#parts + 1] = code < 256 and string.char(code) or "?"
      index = stop + 6
    elseif escapes[kind] then
      parts[#parts + 1] = escapes[kind]
      index = stop + 2
    else
      fail(stop, "bad escape")
    end
  end
end

local function readNumber(text, at)
  local literal = text:match("^-?%d+%.?%d*[eE]?[-+]?%d*", at)
  local value = literal and tonumber(literal)
  if not value then fail(at, "bad number") end
  return value, at + #literal
end

local function readList(text, at, depth, closing, readEntry)
  if depth > kMaxDepth then fail(at, "nesting too deep") end
  local index = skipSpace(text, at + 1)
  if text:sub(index, index) == closing then return index + 1 end
  while true do
    index = skipSpace(text, readEntry(index))
    local next = text:sub(index, index)
    if next == closing then return index + 1 end
    if next ~= "," then fail(index, "expected ',' or '" .. closing .. "'") end
    index = skipSpace(text, index + 1)
  end
end

readValue = function(text, at, depth)
  at = skipSpace(text, at)
  local first = text:sub(at, at)
  if first == "{" then
    local object = {}
    local finish = readList(text, at, depth + 1, "}", function(index)
      if text:sub(index, index) ~= '"' then fail(index, "expected a member name") end
      local name, after = readString(text, index)
      after = skipSpace(text, after)
      if text:sub(after, after) ~= ":" then fail(after, "expected ':'") end
      local value, rest = readValue(text, after + 1, depth + 1)
      object[name] = value
      return rest
    end)
    return object, finish
  elseif first == "[" then
    local array = {}
    local finish = readList(text, at, depth + 1, "]", function(index)
      local value, rest = readValue(text, index, depth + 1)
      array[#array + 1] = value
      return rest
    end)
    return array, finish
  elseif first == '"' then
    return readString(text, at)
  elseif text:find("^true", at) then
    return true, at + 4
  elseif text:find("^false", at) then
    return false, at + 5
  elseif text:find("^null", at) then
    return Json.null, at + 4
  end
  return readNumber(text, at)
end

-- Stands for JSON's null, which a Lua table cannot hold as a value.
Json.null = setmetatable({}, { __tostring = function() return "null" end })

function Json.decode(text)
  if type(text) ~= "string" then
    return nil, "not a text"
  end
  local ok, value, finish = pcall(readValue, text, 1, 0)
  if not ok then
    return nil, type(value) == "table" and value.json or tostring(value)
  end
  if skipSpace(text, finish) <= #text then
    return nil, string.format("text after the value at byte %d", finish)
  end
  return value
end
