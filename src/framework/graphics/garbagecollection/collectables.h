#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class Texture;

// What garbage collection needs of the game data's thing types: four lists (items, creatures, effects,
// missiles), each thing type with the textures it drew last and how long it has not been drawn.
class CollectableThingTypes
{
public:
    static constexpr int kCategories = 4;

    virtual ~CollectableThingTypes() = default;
    virtual size_t count(int category) const = 0;
    // Whether the thing type holds textures: its list is not empty and its first entry holds one.
    virtual bool hasTextures(int category, size_t index) const = 0;
    virtual int64_t idleMillis(int category, size_t index) const = 0;
    // Drops the textures of every entry; they are made again when the thing type is next drawn.
    virtual void releaseTextures(int category, size_t index) = 0;
    // Each entry that holds a texture.
    virtual void forEachTexture(int category, size_t index, const std::function<void(const Texture&)>& visit) const = 0;
};

// What garbage collection needs of the loaded sprite sheets.
class CollectableSpriteSheets
{
public:
    virtual ~CollectableSpriteSheets() = default;
    virtual size_t loadedCount() const = 0;
    // Frees the sheets idle at least that long, then all but the most recently used `keep` of the rest; the
    // number freed.
    virtual size_t release(int64_t idleMillis, size_t keep) = 0;
};
