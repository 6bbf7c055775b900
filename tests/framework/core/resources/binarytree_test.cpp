/*
 * Checks how BinaryTree finds nodes in a FileStream, where FE starts a node, FF ends it and FD
 * makes the next byte plain data. Most tests write a few raw bytes to a file, open it as a stream,
 * take the root node and compare the data and children it yields. Nodes read their bytes on
 * demand, so damage behind the first byte shows up at the first read and not when the root is
 * created. The whole suite runs once on the file and once on the cached stream.
 */
#include "framework/core/resources/binarytree.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"
#include "support/errorof.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (const int value : values)
        text += static_cast<char>(value);
    return text;
}

// The end of the data is noticed by getU8 throwing, so this reads from the node's current position
// and leaves it at the end.
std::string dataOf(BinaryTree& tree)
{
    std::string data;
    while (true) {
        try {
            data += static_cast<char>(tree.getU8());
        } catch (const stdext::exception&) {
            return data;
        }
    }
}

// A node nested `depth` levels deep below the root: FE (FE ... FE 07 FF ... FF) FF.
std::string nested(size_t depth)
{
    // The root comes on top of `depth`: a depth of 1 gives FE FE 07 FF FF, with the 07 in the
    // innermost node.
    return std::string(depth + 1, '\xFE') + "\x07" + std::string(depth + 1, '\xFF');
}

// Each tree is read from the file and again from the cached stream.
class BinaryTrees : public ResourceTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // createFile in WrittenNodesReadBack puts its file in this directory.
        ASSERT_TRUE(g_resources.setWriteDir(dir("trees")));
    }

    // Each call rewrites the same file, so a test finishes with one tree before it asks for the
    // next.
    FileStreamPtr streamOf(const std::string& content)
    {
        m_temp.write("trees/tree.bin", content);
        auto stream = g_resources.openFile("/tree.bin");
        if (GetParam()) stream->cache();
        return stream;
    }

    // Running past the end is worded differently by the two kinds of stream; the cached one gives
    // no further detail.
    std::string readFailure() const
    {
        return GetParam() ? "in file '/tree.bin': read failed" : "in file '/tree.bin': read failed: past end of file";
    }
};

INSTANTIATE_TEST_SUITE_P(FileAndCache, BinaryTrees, testing::Bool(),
                         [](const auto& info) { return info.param ? "Cached" : "File"; });

TEST_P(BinaryTrees, ANodesDataLeavesOutEscapesAndChildren)
{
    // FD FF yields the data byte FF, and FE 03 FF is the child. What remains for the root is 01,
    // FF, 02 and 04, including the byte that follows the child.
    const auto root = streamOf(bytes({0xFE, 0x01, 0xFD, 0xFF, 0x02, 0xFE, 0x03, 0xFF, 0x04, 0xFF}))->getBinaryTree();
    const auto children = root->getChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(dataOf(*root), bytes({0x01, 0xFF, 0x02, 0x04}));
    EXPECT_EQ(dataOf(*children[0]), bytes({0x03}));
    EXPECT_TRUE(children[0]->getChildren().empty());
}

TEST_P(BinaryTrees, ChildrenComeInStreamOrderAndReadTheirOwnData)
{
    // root: data 0A, child A (data 01, grandchild 02), data 0B, child B (data FE escaped), data 0C
    const auto root =
        streamOf(bytes({0xFE, 0x0A, 0xFE, 0x01, 0xFE, 0x02, 0xFF, 0xFF, 0x0B, 0xFE, 0xFD, 0xFE, 0xFF, 0x0C, 0xFF}))
            ->getBinaryTree();
    const auto children = root->getChildren();
    ASSERT_EQ(children.size(), 2u);
    // The second child is read before the first and the root last, so the nodes must not depend on
    // where another node left the stream they share.
    EXPECT_EQ(dataOf(*children[1]), bytes({0xFE}));
    EXPECT_EQ(dataOf(*children[0]), bytes({0x01}));
    const auto grandchildren = children[0]->getChildren();
    ASSERT_EQ(grandchildren.size(), 1u);
    EXPECT_EQ(dataOf(*grandchildren[0]), bytes({0x02}));
    EXPECT_EQ(dataOf(*root), bytes({0x0A, 0x0B, 0x0C}));
}

TEST_P(BinaryTrees, TypedReadsFailWithoutMoving)
{
    // The node holds a single byte. Had one of the failing wide reads consumed it, the getU8 after
    // them could not return 5.
    const auto tree = streamOf(bytes({0xFE, 0x05, 0xFF}))->getBinaryTree();
    EXPECT_EQ(errorOf([&] { tree->getU16(); }), "BinaryTree: getU16 failed");
    EXPECT_EQ(errorOf([&] { tree->getU32(); }), "BinaryTree: getU32 failed");
    EXPECT_EQ(errorOf([&] { tree->getU64(); }), "BinaryTree: getU64 failed");
    EXPECT_EQ(tree->getU8(), 0x05);
    EXPECT_EQ(errorOf([&] { tree->getU8(); }), "BinaryTree: getU8 failed");
}

TEST_P(BinaryTrees, ValuesStringsPointsAndSeeks)
{
    const auto tree =
        streamOf(bytes({0xFE, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x02, 0x00, 'o', 'k', 'x', 'y', 0x07, 0x09, 0xFF}))
            ->getBinaryTree();
    // Numbers are stored with the low byte first, so 34 12 reads as 0x1234.
    EXPECT_EQ(tree->getU16(), 0x1234);
    EXPECT_EQ(tree->getU32(), 0x12345678u);
    // Without an argument the string starts with a two-byte length, here 02 00; with an argument
    // that many bytes are taken directly.
    EXPECT_EQ(tree->getString(), "ok");
    EXPECT_EQ(tree->getString(2), "xy");
    EXPECT_EQ(tree->getPoint(), Point(7, 9));
    tree->seek(0);
    tree->skip(2);
    EXPECT_EQ(tree->getU8(), 0x78);
    // The node has 14 data bytes, so 14 is the end and still a valid position, while 15 is not.
    tree->seek(14);
    EXPECT_EQ(errorOf([&] { tree->seek(15); }), "BinaryTree: seek failed");
    // From position 14 this sum would wrap to 13 in 32 bits, which is a valid position, so the
    // check has to hold without wrapping.
    EXPECT_EQ(errorOf([&] { tree->skip(0xFFFFFFFF); }), "BinaryTree: seek failed");
    // getPoint fails on its first byte, which shows that the two failed moves left the position at
    // the end.
    EXPECT_EQ(errorOf([&] { tree->getPoint(); }), "BinaryTree: getU8 failed");
}

TEST_P(BinaryTrees, AStringLongerThanTheNodeFails)
{
    const auto tree = streamOf(bytes({0xFE, 0x05, 0x00, 'a', 'b', 'c', 0xFF}))->getBinaryTree();
    // The length says 5, but only three bytes follow it in the node.
    EXPECT_EQ(errorOf([&] { tree->getString(); }), "BinaryTree: getString failed: string length exceeded buffer size.");
    EXPECT_EQ(tree->getU16(), 5) << "the failed read moved nothing";
}

TEST_P(BinaryTrees, WrittenNodesReadBack)
{
    const auto out = g_resources.createFile("written.bin");
    if (GetParam()) out->cache();
    // The argument is written right behind the start byte and comes back as the first data byte of
    // the node.
    out->writeNodeStart(1);
    out->addU8(5);
    out->writeNodeStart(2);
    // addU8 writes its byte as it is, so the escape in front of the FF has to be added by hand;
    // reading yields just the FF.
    out->addU8(FileStream::kEscape);
    out->addU8(FileStream::kNodeEnd);
    out->writeNodeEnd();
    out->writeNodeEnd();
    out->flush();
    out->close();
    EXPECT_EQ(readWholeFile(m_temp / "trees/written.bin"),
              bytes({0xFE, 0x01, 0x05, 0xFE, 0x02, 0xFD, 0xFF, 0xFF, 0xFF}));

    const auto root = g_resources.openFile("/written.bin")->getBinaryTree();
    EXPECT_EQ(dataOf(*root), bytes({0x01, 0x05}));
    const auto children = root->getChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(dataOf(*children[0]), bytes({0x02, 0xFF}));
}

TEST_P(BinaryTrees, AStreamMustStartWithANode)
{
    const auto stream = streamOf(bytes({0x01, 0xFE, 0xFF}));
    // The 1 at the end of the message is the byte found where FE was expected.
    EXPECT_EQ(errorOf([&] { stream->getBinaryTree(); }), "failed to read node start (getBinaryTree): 1");
}

TEST_P(BinaryTrees, TruncatedTreesFailWithTheStreamsError)
{
    const std::string truncated[] = {
        bytes({0xFE, 0x01, 0x02}),             // no end byte
        bytes({0xFE, 0x01, 0xFD}),             // an escape with nothing behind it
        bytes({0xFE, 0x01, 0xFE, 0x02, 0xFF}), // a child ends, its parent does not
    };
    for (const auto& content : truncated) {
        const auto stream = streamOf(content);
        // Getting the root succeeds even for a truncated tree, as its start byte is there.
        const auto root = stream->getBinaryTree();
        EXPECT_EQ(errorOf([&] { root->getU8(); }), readFailure());
        EXPECT_EQ(errorOf([&] { root->getChildren(); }), readFailure());
        EXPECT_EQ(errorOf([&] { root->getU8(); }), readFailure()) << "still unread, and it fails again";
    }
}

TEST_P(BinaryTrees, NestingIsLimited)
{
    // A root with kMaxDepth levels below it is still accepted; one level more is refused, for the
    // data as well as for the children.
    const auto atLimit = streamOf(nested(BinaryTree::kMaxDepth))->getBinaryTree();
    EXPECT_EQ(atLimit->getChildren().size(), 1u);

    const std::string tooDeep = "in file '/tree.bin': BinaryTree: nodes nested deeper than " +
                                std::to_string(BinaryTree::kMaxDepth) + " levels";
    const auto overLimit = streamOf(nested(BinaryTree::kMaxDepth + 1))->getBinaryTree();
    EXPECT_EQ(errorOf([&] { overLimit->getChildren(); }), tooDeep);
    EXPECT_EQ(errorOf([&] { overLimit->getU8(); }), tooDeep);

    // Far deeper than any stack would take as recursion.
    const auto hostile = streamOf(std::string(1'000'000, '\xFE'))->getBinaryTree();
    // No node is ever closed here, yet the error is the one about depth, so the scan stops at the
    // limit before it reaches the end of the stream.
    EXPECT_EQ(errorOf([&] { hostile->getU8(); }), tooDeep);
    EXPECT_EQ(errorOf([&] { hostile->getChildren(); }), tooDeep);
}

} // namespace
