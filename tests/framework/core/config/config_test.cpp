#include "framework/core/config/config.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlnode.h"
#include "support/scriptfixture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class SettingsDocument : public ScriptTest
{
protected:
    // A Config that has loaded the file of the write directory again.
    static ConfigPtr reloaded(const std::string& file)
    {
        const auto config = std::make_shared<Config>();
        EXPECT_TRUE(config->load(file)) << file;
        return config;
    }
};

TEST_F(SettingsDocument, ValuesOfEveryKindSurviveTheFile)
{
    struct Case
    {
        std::string key;
        std::string value;
        std::string read; // what getValue gives, before saving and after loading again
    };
    const std::vector<Case> cases = {
        {"text", "plain words", "plain words"},
        {"integer", "-42", "-42"},
        {"number", "3.25", "3.25"},
        {"flag", "true", "true"},
        // Values that the markup would read as something else are written so that they come back as set.
        {"null", "~", "~"},
        {"inline", "[a, b]", "[a, b]"},
        {"variable", "$name", "$name"},
        {"definition", "&name", "&name"},
        {"block", "|", "|"},
        {"blockstrip", "|-", "|-"},
        {"item", "- item", "- item"},
        {"comment", "# not a comment", "# not a comment"},
        {"slashes", "// nor this", "// nor this"},
        {"pair", "key: value", "key: value"},
        {"padded", "  padded  ", "  padded  "},
        {"url", "https://example.invalid: port", "https://example.invalid: port"},
        {"lines", "line one\nline two", "line one\nline two"},
        {"endsinline", "last line\n", "last line\n"},
        {"tab", "a\tb", "a\tb"},
        {"backslash", "C:\\path\\n", "C:\\path\\n"},
        {"unicode", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        // A double-quoted value is read through the text cast: quotes gone, escapes resolved.
        {"quoted", "\"first\\nsecond \\\"inner\\\"\"", "first\nsecond \"inner\""},
        // Keys that the markup would read differently.
        {"with space", "v1", "v1"},
        {"colon:key", "v2", "v2"},
        {"- dash", "v3", "v3"},
        {"#hash", "v4", "v4"},
        {"&amp", "v5", "v5"},
    };
    Config config;
    ASSERT_FALSE(config.load("values.mwml"));
    for (const Case& c : cases)
        config.setValue(c.key, c.value);
    for (const Case& c : cases)
        EXPECT_EQ(config.getValue(c.key), c.read) << c.key;
    ASSERT_TRUE(config.save());

    const ConfigPtr again = reloaded("values.mwml");
    for (const Case& c : cases) {
        EXPECT_TRUE(again->exists(c.key)) << c.key;
        EXPECT_EQ(again->getValue(c.key), c.read) << c.key << "\n" << written("values.mwml");
    }
    EXPECT_EQ(again->getFileName(), "values.mwml");

    // An empty value removes the key; a missing key reads as empty. Setting a key replaces it in place.
    again->setValue("text", "");
    EXPECT_FALSE(again->exists("text"));
    EXPECT_EQ(again->getValue("text"), "");
    again->setValue("integer", "7");
    EXPECT_EQ(again->getValue("integer"), "7");
    again->remove("number");
    again->remove("never there");
    EXPECT_FALSE(again->exists("number"));
    again->clear();
    EXPECT_FALSE(again->exists("flag"));
    EXPECT_TRUE(again->save());
    EXPECT_EQ(written("values.mwml"), "\n");
}

TEST_F(SettingsDocument, ListsAndNodes)
{
    writeDirFile("lists.mwml", "inline: [ one, two ,, three ]\nitems:\n  - a\n  - ~\n  - b\ngroup:\n  x: 1\n  y: 2\n");
    const ConfigPtr config = reloaded("lists.mwml");
    EXPECT_EQ(config->getList("inline"), Texts({"one", "two", "three"}));
    EXPECT_EQ(config->getList("items"), Texts({"a", "b"}));
    // Null children count in the size, not in the list.
    EXPECT_EQ(config->getNodeSize("items"), 3);
    EXPECT_EQ(config->getNodeSize("missing"), 0);
    EXPECT_TRUE(config->getList("missing").empty());

    config->setList("written", {"first", "~", "[x]"});
    config->setList("inline", {});
    EXPECT_FALSE(config->exists("inline"));

    // The node is the document's own: changing it changes the document.
    config->getNode("group")->writeAt("z", 3);
    const MWMLNodePtr extra = MWMLNode::create("ignored tag", true);
    extra->writeAt("y", 20);
    extra->writeAt("w", 4);
    config->mergeNode("group", extra);
    EXPECT_EQ(config->getNode("group")->tag(), "group");
    EXPECT_EQ(config->getNode("group")->valueAt<int>("x"), 1);
    EXPECT_EQ(config->getNode("group")->valueAt<int>("y"), 20);
    EXPECT_EQ(config->getNodeSize("group"), 4);
    // The document holds a clone.
    extra->writeAt("later", 5);
    EXPECT_FALSE(config->getNode("group")->get("later"));

    config->setNode("group", extra);
    EXPECT_FALSE(config->getNode("group")->get("x"));
    EXPECT_EQ(config->getNodeSize("group"), 3);
    ASSERT_TRUE(config->save());

    const ConfigPtr again = reloaded("lists.mwml");
    EXPECT_EQ(again->getList("written"), Texts({"first", "~", "[x]"}));
    EXPECT_EQ(again->getNode("group")->valueAt<int>("later"), 5);
    EXPECT_FALSE(again->exists("inline"));
}

TEST_F(SettingsDocument, GetOrCreateNodeSavesAMissingKeyAtOnce)
{
    Config config;
    ASSERT_FALSE(config.load("created.mwml"));
    EXPECT_FALSE(config.getOrCreateNode("window", nullptr));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "write/created.mwml"));

    const MWMLNodePtr defaults = MWMLNode::create();
    defaults->writeAt("width", 800);
    const MWMLNodePtr returned = config.getOrCreateNode("window", defaults);
    EXPECT_EQ(returned, defaults);
    EXPECT_EQ(written("created.mwml"), "window:\n  width: 800\n");
    // What the caller does with the node it got back no longer reaches the document.
    returned->writeAt("width", 1024);
    EXPECT_EQ(config.getNode("window")->valueAt<int>("width"), 800);
    EXPECT_EQ(config.getOrCreateNode("window", defaults), config.getNode("window"));
}

TEST_F(SettingsDocument, AFileThatDoesNotParseIsNeverWrittenOver)
{
    const std::string broken = "window:\n   width: 800\nname: kept\n";
    writeDirFile("broken.mwml", broken);
    writeDirFile("good.mwml", "good: yes\n");
    Config config;
    ASSERT_TRUE(config.load("good.mwml"));

    std::string log = logOf([&] { EXPECT_FALSE(config.load("broken.mwml")); });
    EXPECT_TRUE(contains(log, "ERROR: Unable to parse configuration file 'broken.mwml': MWML error in "
                              "'/broken.mwml' at line 2: must indent every 2 spaces"))
        << log;
    // The document that was loaded stays; the file of the failed load is kept as it is.
    EXPECT_EQ(config.getFileName(), "broken.mwml");
    EXPECT_EQ(config.getValue("good"), "yes");
    config.setValue("added", "1");
    log = logOf([&] { EXPECT_FALSE(config.save()); });
    EXPECT_TRUE(contains(log, "Configuration file 'broken.mwml' was not saved: it could not be parsed")) << log;
    EXPECT_EQ(written("broken.mwml"), broken);

    // The client's own settings: neither an explicit save nor the one at exit replaces the file.
    g_configs.init();
    logOf([] { EXPECT_FALSE(g_configs.loadSettings("broken.mwml")); });
    g_configs.getSettings()->setValue("volume", "3");
    log = logOf([] {
        g_configs.saveSettings();
        g_configs.terminate();
    });
    EXPECT_TRUE(contains(log, "Configuration file 'broken.mwml' was not saved")) << log;
    EXPECT_EQ(written("broken.mwml"), broken);

    // Nor does creating a document of that name.
    g_configs.init();
    ConfigPtr created;
    log = logOf([&] { created = g_configs.create("broken.mwml"); });
    ASSERT_TRUE(created);
    EXPECT_TRUE(contains(log, "Unable to parse configuration file 'broken.mwml'")) << log;
    EXPECT_EQ(written("broken.mwml"), broken);

    // Once the file parses again, it loads and saves as usual.
    writeDirFile("broken.mwml", "window:\n  width: 800\n");
    ASSERT_TRUE(config.load("broken.mwml"));
    config.setValue("name", "fixed");
    EXPECT_TRUE(config.save());
    EXPECT_EQ(written("broken.mwml"), "window:\n  width: 800\nname: fixed\n");
}

// A key whose node holds `levels` nested nodes, the innermost with a value.
MWMLNodePtr nested(int levels)
{
    const MWMLNodePtr top = MWMLNode::create();
    MWMLNodePtr node = top;
    for (int level = 1; level < levels; ++level) {
        const MWMLNodePtr child = MWMLNode::create("n");
        node->addChild(child);
        node = child;
    }
    node->setValue("deepest");
    return top;
}

// The reader refuses nodes deeper than 256 levels below the document; the writer refuses them too, so that
// no save leaves a file that no later load (and so no later save) accepts.
TEST_F(SettingsDocument, NestingThatCannotBeReadBackIsNotSaved)
{
    writeDirFile("deep.mwml", "kept: as it was\n");
    Config config;
    ASSERT_TRUE(config.load("deep.mwml"));

    // The key's node is at depth 0, so 257 levels reach depth 256, the deepest that reads.
    config.setNode("tree", nested(257));
    ASSERT_TRUE(config.save());
    EXPECT_EQ(reloaded("deep.mwml")->getNode("tree")->size(), 1);

    config.setNode("tree", nested(258));
    const std::string saved = written("deep.mwml");
    const std::string log = logOf([&] { EXPECT_FALSE(config.save()); });
    EXPECT_TRUE(contains(log, "ERROR: Unable to save 'deep.mwml': MWML error in 'deep.mwml': nesting deeper than 256 "
                              "levels is not supported"))
        << log;
    EXPECT_EQ(written("deep.mwml"), saved);

    // What the writer refuses is what the reader refuses, with the same words.
    const auto document = MWMLDocument::create();
    document->addChild(nested(258));
    document->at(0)->setTag("tree");
    writeDirFile("deeper.mwml", document->emit());
    const std::string readLog = logOf([] { EXPECT_FALSE(Config().load("deeper.mwml")); });
    EXPECT_TRUE(contains(readLog, "nesting deeper than 256 levels is not supported")) << readLog;
}

// The file is replaced, never rewritten in place: a save cut short leaves the old file whole. A second name
// of the old file (a hard link) still shows the old content afterwards.
TEST_F(SettingsDocument, SavesReplaceTheFileWhole)
{
    writeDirFile("settings.mwml", "volume: 1\n");
    std::filesystem::create_hard_link(m_temp / "write/settings.mwml", m_temp / "write/before.mwml");
    Config config;
    ASSERT_TRUE(config.load("settings.mwml"));
    config.setValue("volume", "2");
    ASSERT_TRUE(config.save());
    EXPECT_EQ(written("settings.mwml"), "volume: 2\n");
    EXPECT_EQ(written("before.mwml"), "volume: 1\n");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_temp / "write"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (Texts{"before.mwml", "settings.mwml"})) << "no temporary file is left";

    // A link inside the write directory is not followed, as PhysicsFS does not follow it either.
    std::filesystem::create_symlink(m_temp / "outside.mwml", m_temp / "write/linked.mwml");
    Config linked;
    linked.setValue("a", "1");
    EXPECT_FALSE(linked.create("linked.mwml"));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "outside.mwml"));
}

TEST_F(SettingsDocument, AnUnloadedDocumentIsInert)
{
    writeDirFile("inert.mwml", "key: value\nlist: [a]\n");
    const ConfigPtr config = reloaded("inert.mwml");
    EXPECT_TRUE(config->unload());
    EXPECT_FALSE(config->unload());
    EXPECT_EQ(config->getFileName(), "");
    EXPECT_FALSE(config->exists("key"));
    EXPECT_EQ(config->getValue("key"), "");
    EXPECT_TRUE(config->getList("list").empty());
    EXPECT_FALSE(config->getNode("key"));
    EXPECT_EQ(config->getNodeSize("list"), 0);
    config->setValue("key", "new");
    config->setList("list", {"b"});
    config->mergeNode("node", MWMLNode::create());
    config->clear();
    config->remove("key");
    EXPECT_FALSE(config->getOrCreateNode("node", MWMLNode::create()));
    EXPECT_FALSE(config->save());
    EXPECT_EQ(written("inert.mwml"), "key: value\nlist: [a]\n");
}

} // namespace
