#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/markup/mwmldocument.h"

namespace {

// The nodes of one document, dropped on several threads at once after the document itself: the last of them
// frees the arena, and the source name that copies share lives on until the last copy goes.
TEST(MWMLArenaConcurrency, NodesOfOneDocumentAreReleasedOnSeveralThreads)
{
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += "node" + std::to_string(i) + ": " + std::to_string(i) + "\n"
                "  child: a text too long to be held inside\n";
    for (int round = 0; round < 20; ++round) {
        std::istringstream stream(text);
        MWMLDocumentPtr doc = MWMLDocument::parse(stream, "/shared.mwml");
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            std::vector<MWMLNodePtr> nodes;
            for (int i = t; i < doc->size(); i += 4)
                nodes.push_back(doc->at(i));
            threads.emplace_back([nodes = std::move(nodes)]() mutable {
                std::vector<MWMLNodePtr> copies;
                for (MWMLNodePtr& node : nodes) {
                    copies.push_back(node->at("child")->clone());
                    node.reset();
                }
                for (const MWMLNodePtr& copy : copies) {
                    EXPECT_EQ(copy->source().rfind("/shared.mwml:", 0), 0u) << copy->source();
                    EXPECT_EQ(copy->rawValue(), "a text too long to be held inside");
                }
            });
        }
        doc.reset();
        for (auto& thread : threads)
            thread.join();
    }
}

} // namespace
