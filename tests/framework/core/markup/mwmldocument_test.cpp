/*
 * Parses and saves markup documents through the resource manager's virtual file system and checks
 * the resulting trees, sources and error texts. Parsing reads files placed under the mounted work
 * directory, while saving goes to a separate write directory that has to be set first. Saved files
 * are compared on disk with the document's own output and then parsed again, so both directions
 * are held to the same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlvaluecast.h"
#include "framework/core/resources/resourcemanager.h"
#include "mwmltesthelpers.h"
#include "support/resourcefixture.h"

namespace {

using MWMLDocumentFile = ResourceTest;

std::string failureOf(const std::string& fileName)
{
    // The prefix tells which handler caught the failure, so a test can tell a markup error from
    // one raised while opening the file.
    try {
        MWMLDocument::parse(fileName);
    } catch (const MWMLException& e) {
        return std::string("MWMLException: ") + e.what();
    } catch (const stdext::exception& e) {
        return std::string("stdext::exception: ") + e.what();
    }
    return "parsed";
}

TEST_F(MWMLDocumentFile, ParsesAFileOfTheVirtualFileSystemUnderItsResolvedPath)
{
    mountWorkDir();
    // The file lies under work/ on disk but is parsed as modules/ui.mwml. The reported source
    // gains a leading slash, and a child's source adds its line number.
    m_temp.write("work/modules/ui.mwml", "Window\n  size: 10 20\n");
    const MWMLDocumentPtr doc = MWMLDocument::parse("modules/ui.mwml");
    EXPECT_EQ(doc->source(), "/modules/ui.mwml");
    EXPECT_EQ(doc->at("Window")->at("size")->source(), "/modules/ui.mwml:2");
    EXPECT_EQ(doc->at("Window")->valueAt<Size>("size"), Size(10, 20));
}

TEST_F(MWMLDocumentFile, ReportsUnreadableEmptyAndMalformedFiles)
{
    mountWorkDir();
    m_temp.write("work/empty.mwml", "");
    m_temp.write("work/newline.mwml", "\n");
    m_temp.write("work/bad.mwml", "a\n   b\n");

    EXPECT_EQ(failureOf("/empty.mwml"), "MWMLException: MWML error in '/empty.mwml': cannot read from input stream");
    EXPECT_EQ(failureOf("/newline.mwml"), "parsed");
    EXPECT_EQ(failureOf("/bad.mwml"), "MWMLException: MWML error in '/bad.mwml' at line 2: must indent every 2 spaces");
    const std::string missing = failureOf("/missing.mwml");
    // Only the start of the message is compared, because the reason after the colon comes from the
    // system.
    EXPECT_EQ(missing.rfind("stdext::exception: unable to open file '/missing.mwml': ", 0), 0u)
        << "the resource manager's failure comes through unchanged: " << missing;
}

TEST_F(MWMLDocumentFile, SavesTheEmittedTextAndLoadsItBack)
{
    mountWorkDir();
    const std::string writeDir = dir("write");
    ASSERT_TRUE(g_resources.setWriteDir(writeDir));

    const MWMLDocumentPtr doc = MWMLDocument::create();
    doc->addChild(MWMLNode::create("volume", "80"));
    doc->addChild(MWMLNode::create("-lastChannel", mwml::quote("[Trade]")));
    doc->addChild(MWMLNode::create("greeting", mwml::quote("hello\nworld\n")));
    ASSERT_TRUE(doc->save("settings.mwml"));
    EXPECT_EQ(doc->source(), "settings.mwml");
    EXPECT_EQ(readWholeFile(m_temp / "write/settings.mwml"), doc->emit());

    const MWMLDocumentPtr loaded = MWMLDocument::parse("/settings.mwml");
    EXPECT_EQ(loaded->valueAt<int>("volume"), 80);
    EXPECT_EQ(loaded->valueAt<std::string>("-lastChannel"), "[Trade]");
    EXPECT_EQ(loaded->valueAt<std::string>("greeting"), "hello\nworld\n");

    // A missing target directory gives false instead of an exception.
    EXPECT_FALSE(MWMLDocument::create()->save("no/such/dir/settings.mwml"));
}

TEST_F(MWMLDocumentFile, AnEmptyDocumentIsSavedAsOneNewlineAndReadsBack)
{
    mountWorkDir();
    ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
    ASSERT_TRUE(MWMLDocument::create()->save("new.mwml"));
    // The newline matters, since a file of zero bytes is refused when parsed.
    EXPECT_EQ(readWholeFile(m_temp / "write/new.mwml"), "\n");
    EXPECT_EQ(MWMLDocument::parse("/new.mwml")->size(), 0);
}

} // namespace
