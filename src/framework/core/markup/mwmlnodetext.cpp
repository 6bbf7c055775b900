/*
 * Stores texts too long to fit inside a node in a heap or arena buffer, and releases that buffer
 * the way it was obtained.
 */
#include "framework/core/markup/mwmlnodetext.h"

#include "framework/core/markup/mwmlarena.h"

void MWMLNodeText::setFar(const char* data, size_t size, Kind kind)
{
    // The kind lands in byte 15, where kindOf reads it.
    const uint64_t sizeAndKind = static_cast<uint64_t>(size) | (uint64_t{kind} << 56);
    std::memcpy(m_bytes, &data, sizeof(data));
    std::memcpy(m_bytes + 8, &sizeAndKind, sizeof(sizeAndKind));
}

// The bytes still hold the old address afterwards, so a caller that lives on must overwrite them.
void MWMLNodeText::releaseFar()
{
    if (kindOf() == kOnHeap)
        delete[] farData();
    else
        MWMLArena::discard(const_cast<char*>(farData()), farSize());
}

void MWMLNodeText::assignFar(std::string_view text)
{
    // Copied before the release, since the text may lie in the old buffer.
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    if (isFar()) releaseFar();
    setFar(data, text.size(), kOnHeap);
}

void MWMLNodeText::assignFar(std::string_view text, MWMLArena& arena)
{
    char* data = static_cast<char*>(arena.allocate(text.size()));
    std::memcpy(data, text.data(), text.size());
    if (isFar()) releaseFar();
    setFar(data, text.size(), kInArena);
}
