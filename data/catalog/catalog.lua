-- Loads items.mwml beside this script and keeps what it lists in the global Catalog.
local file = '/catalog/items.mwml'
local document = g_configs.load(file)
if not document then
  error('cannot read ' .. file)
end

Catalog = { title = document:getValue('title'), items = document:getList('items'),
            prices = document:getNode('prices') }
g_configs.unload(file)

local listed = {}
for _, item in ipairs(Catalog.items) do
  listed[#listed + 1] = string.format('%s (%s)', item, tostring(Catalog.prices[item]))
end
-- The module being loaded is this one: it had nothing to load before itself.
local module = g_modules.getCurrentModule()
Demo.log(module:getName(), string.format("loaded: '%s' lists %s", Catalog.title, table.concat(listed, ', ')))
