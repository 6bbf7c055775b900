#pragma once

#include <cstdint>
#include <string>

class CollectableThingTypes;
class CollectableSpriteSheets;

// Releases, on fixed periods of the logic loop, what has not been used for a while and can be made again:
// thing types' textures, cached textures nobody holds, pixel copies that never reached the GPU, sprite
// sheets and Lua garbage; and writes the "[gc]", "[mem]" and "[boot]" lines that show where memory goes.
class GarbageCollection
{
public:
    // Once per logic iteration: runs the steps whose period has passed.
    static void poll();

    // Every 2 s, 500 thing types further: the textures of those idle for more than 5 minutes.
    static void thingType();
    // Every 5 min: cached textures and animated textures nobody else holds, idle for more than 8 minutes.
    static void texture();
    // Every 30 s: pixel copies of cached textures never uploaded and idle for 30 s, dropped on the main
    // thread; they reload from their file when next drawn.
    static void pendingImages();
    // Every minute: a full Lua collection.
    static void lua();
    // Every 30 s: sprite sheets idle for 3 minutes and all but the 96 most recent, then the memory report.
    static void spriteSheets();

    static void reportMemory();
    static void logBootMemory(const std::string& label);
    static void trimHeap();
    static uint64_t privateMemoryMB();

    // The game data these steps release from; none until it is loaded, and then nothing is collected.
    static void setThingTypes(CollectableThingTypes* thingTypes);
    static void setSpriteSheets(CollectableSpriteSheets* spriteSheets);

private:
    inline static CollectableThingTypes* s_thingTypes = nullptr;
    inline static CollectableSpriteSheets* s_spriteSheets = nullptr;
};
