#pragma once

#include "framework/core/resources/declarations.h"
#include "framework/geometry/point.h"

#include <cstdint>
#include <string>
#include <vector>

// One node of a byte-stuffed node tree read from a FileStream: 0xFE opens a child, 0xFF ends the node, 0xFD
// makes the next byte data whatever its value. The node's own data (escapes removed, children left out) is
// read on first access; its children are found by scanning the shared stream, so the trees of one stream
// are read one after another on one thread. Nesting deeper than kMaxDepth below a node is an error.
class BinaryTree
{
public:
    static constexpr uint32_t kMaxDepth = 256;

    explicit BinaryTree(const FileStreamPtr& fin);

    void seek(uint32_t position);
    void skip(uint32_t count);
    uint8_t getU8();
    uint16_t getU16();
    uint32_t getU32();
    uint64_t getU64();
    // A length of 0 reads the length first, as a 16-bit value.
    std::string getString(uint16_t length = 0);
    Point getPoint();

    BinaryTreeVec getChildren();
    // Reads the stream up to and including the end byte of the node it is inside.
    void skipNodes();

private:
    template <typename T> T readValue(const char* failure);
    void unserialize();

    FileStreamPtr m_fin;
    std::vector<uint8_t> m_buffer;
    uint32_t m_pos;
    uint32_t m_startPos;
};
