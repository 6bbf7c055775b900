-- Sandboxed: `greeting` lands in this module's own table; reads of other globals fall through to the
-- shared ones.
greeting = string.format("loaded: welcome, %d goods are on offer", #Catalog.items)
