// Reads node trees out of arbitrary bytes: every malformed input must end in a stdext::exception, never in
// a crash, a hang or a stack overflow.
#include "framework/core/resources/binarytree.h"
#include "framework/core/resources/filestream.h"
#include "framework/stdext/exception.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

namespace {
constexpr size_t kMaxNodes = 4096;

void readNode(BinaryTree& node, uint8_t pattern)
{
    // The first bytes of the input choose which readers run, so the fuzzer reaches each of them.
    if (pattern & 1) node.getU8();
    if (pattern & 2) node.getU16();
    if (pattern & 4) node.getString();
    if (pattern & 8) node.getU32();
    if (pattern & 16) node.skip(pattern);
    if (pattern & 32) node.getPoint();
    if (pattern & 64) node.getU64();
    if (pattern & 128) node.seek(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t pattern = data[0];

    // A stream held in memory alone: writes gather in the cache, reads are served from it.
    auto stream = std::make_shared<FileStream>("fuzz.bin", nullptr, true);
    stream->cache();
    stream->write(data + 1, static_cast<uint32_t>(size - 1));
    stream->seek(0);

    try {
        std::deque<BinaryTreePtr> pending{stream->getBinaryTree()};
        size_t visited = 0;
        while (!pending.empty() && visited++ < kMaxNodes) {
            const BinaryTreePtr node = pending.front();
            pending.pop_front();
            try {
                readNode(*node, pattern);
            } catch (const stdext::exception&) {
                // a node too short for the chosen reads; its children may still be read
            }
            for (auto& child : node->getChildren())
                pending.push_back(std::move(child));
        }
    } catch (const stdext::exception&) {
    }
    return 0;
}
