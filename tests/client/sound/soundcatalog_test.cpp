/*
 * Tests the sound catalog from its files on disk to the sound that starts. Most tests write two
 * protobuf banks and a JSON index, load them, and ask for an effect, a piece of music or an
 * ambience by id. The outcome is read from the global g_sounds: effects show up as sources, music
 * and ambience as names queued on their channels. How often effects may start depends on time, so
 * the tests of those limits move a manual clock by hand. The last two tests take the same path
 * from Lua and from server messages, the latter through the global g_soundCatalog.
 */
#include "client/protobuf/sounds.pb.h"
#include "client/sound/soundcatalog.h"
#include "client/game/gamefeature.h"
#include "client/game-objects/client.h"
#include "client/protocol/protocolgame.h"
#include "client/sound/soundcataloglua.h"
#include "framework/app/threadpool.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/net/inputmessage.h"
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"
#include "framework/sound/soundtesting.h"
#include "support/gamestatescope.h"
#include "support/manualclock.h"

#include <AL/al.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

namespace pb = marlwick::protobuf::sounds;

// A catalog of our own in "/sounds/": effect 1 plays sound 10, effect 2 picks one of sounds 11 and 12, effects
// 20 to 25 play sounds 20 to 25 (distinct files), effects 30 to 33 carry the pitch and volume ranges under test.
class SoundCatalogTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        g_lua.init();
        m_catalog = SoundCatalog();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: Lua came up after the sound base, so it goes
        // first.
        g_lua.terminate();
        SoundTest::TearDown();
    }

    // Both ranges are written even when the caller gives none, and a range of 0 to 0 then means no
    // range: effect 32 with pitch 0 to 0 plays at pitch 1, and effect 31 with volume 0 to 0 at
    // full gain.
    static void addEffect(pb::Sounds& bank, uint32_t id, uint32_t soundId, float pitchMin = 0, float pitchMax = 0,
                          float volumeMin = 0, float volumeMax = 0)
    {
        auto* effect = bank.add_numeric_sound_effect();
        effect->set_id(id);
        effect->mutable_simple_sound_effect()->set_sound_id(soundId);
        effect->mutable_random_pitch()->set_min_value(pitchMin);
        effect->mutable_random_pitch()->set_max_value(pitchMax);
        effect->mutable_random_volume()->set_min_value(volumeMin);
        effect->mutable_random_volume()->set_max_value(volumeMax);
    }
    // With write set to false the bank names a file that does not exist, which is what effect 33
    // needs.
    void addSound(pb::Sounds& bank, uint32_t id, const std::string& file, bool write = true)
    {
        auto* sound = bank.add_sound();
        sound->set_id(id);
        sound->set_filename(file);
        // The name must end in a four-character extension, which is cut off for writeTone: ten.ogg
        // becomes sounds/ten.
        if (write) writeTone("sounds/" + file.substr(0, file.size() - 4), 2205);
    }
    void writeCatalog()
    {
        pb::Sounds bank;
        addSound(bank, 10, "ten.ogg");
        addSound(bank, 11, "eleven.ogg");
        addSound(bank, 12, "twelve.ogg");
        addSound(bank, 13, "missing.ogg", false);
        // Six different files, because effects that shared one would be held back by the repeat
        // guard before the limit of four in 100 ms could be seen.
        for (uint32_t id = 20; id <= 25; ++id) addSound(bank, id, "effect" + std::to_string(id) + ".ogg");
        addEffect(bank, 1, 10);
        auto* random = bank.add_numeric_sound_effect();
        random->set_id(2);
        random->mutable_random_sound_effect()->add_random_sound_id(11);
        random->mutable_random_sound_effect()->add_random_sound_id(12);
        for (uint32_t id = 20; id <= 25; ++id) addEffect(bank, id, id);
        addEffect(bank, 30, 20, 0.8f, 1.2f);
        addEffect(bank, 31, 21, 1.3f, 1.3f);
        addEffect(bank, 32, 22, 0, 0, 0.5f, 0.5f);
        addEffect(bank, 33, 13);
        auto* music = bank.add_music_template();
        music->set_id(5);
        music->set_sound_id(10);
        auto* ambience = bank.add_ambience_stream();
        ambience->set_id(6);
        ambience->set_looping_sound_id(11);
        auto* delayed = ambience->add_delayed_effects();
        delayed->set_numeric_sound_effect_id(1);
        delayed->set_delay_seconds(9);
        writeFile("sounds/bank.dat", bank.SerializeAsString());

        // The second bank repeats ids: a sound file's later name wins, an effect's first entry does.
        pb::Sounds second;
        addSound(second, 10, "ten.ogg");
        // In the first bank effect 1 plays sound 10. Were this entry to win, it would play
        // eleven.ogg, and the tests that expect ten.ogg would fail.
        addEffect(second, 1, 11);
        writeFile("sounds/second.dat", second.SerializeAsString());
        // The first two entries, one of another type and one without a type, are there to be
        // passed over; neither of their files is written. The banks load in the order listed,
        // which decides what counts as the first entry of an id.
        writeFile("sounds/catalog-sound.json", R"([{"type": "appearances", "file": "x.dat"}, {"file": "ignored.dat"},
            {"type": "sounds", "file": "bank.dat"}, {"type": "sounds", "file": "second.dat"}])");
    }
    // The gain and pitch with which the catalog started its last sound.
    std::pair<float, float> lastGainAndPitch() const
    {
        // Needs at least one source, since back() on an empty list is undefined. If the last
        // effect was dropped, this would return the one before it, so callers first advance the
        // clock by 200 ms, past both the 100 ms window and the 150 ms repeat guard.
        const SoundSourcePtr source = g_sounds.getSources().back();
        float pitch = 0;
        // The pitch is asked of OpenAL itself, so it is the value that really reached the source;
        // the gain comes from the source object.
        alGetSourcef(source->getSourceId(), AL_PITCH, &pitch);
        return {source->getGain(), pitch};
    }

    SoundCatalog m_catalog;
};

TEST_F(SoundCatalogTest, LoadsTheBanksThatTheCatalogNames)
{
    writeCatalog();
    ASSERT_TRUE(m_catalog.loadClientFiles("/sounds/"));
    EXPECT_EQ(m_catalog.getAudioFileNameById(10), "ten.ogg");
    EXPECT_EQ(m_catalog.getAudioFileNameById(99), "");
    EXPECT_EQ(m_catalog.getNumericEffects().at(1).soundId, 10u) << "the first entry of an effect id wins";
    EXPECT_EQ(m_catalog.getNumericEffects().at(2).randomSoundIds, (std::vector<uint32_t>{11, 12}));
    // An effect with a random choice leaves the single sound id at 0, which tells the two kinds
    // apart.
    EXPECT_EQ(m_catalog.getNumericEffects().at(2).soundId, 0u);
    EXPECT_EQ(m_catalog.getMusicTemplates().at(5).soundId, 10u);
    const auto& ambience = m_catalog.getAmbienceStreams().at(6);
    EXPECT_EQ(ambience.loopingSoundId, 11u);
    EXPECT_EQ(ambience.delayedEffects, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 9}}));
}

TEST_F(SoundCatalogTest, LoadFailuresAreLoggedOnlyForNewerClients)
{
    struct Case
    {
        uint16_t version;
        bool logged;
    };
    for (const Case& c : {Case{1100, false}, Case{1300, true}}) {
        GameStateScope game;
        game.clientVersion(c.version);
        // Starts as true so that the check below proves the call returned false; the older client
        // fails just the same, only without a log line.
        bool loaded = true;
        const std::string log = logOf([&] { loaded = m_catalog.loadClientFiles("/nowhere/"); });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(log.find("ERROR: Failed to load '/nowhere/' (Sounds): ") != std::string::npos, c.logged)
            << c.version << ": " << log;
    }
    GameStateScope game;
    game.clientVersion(1300);
    // Valid JSON of the wrong shape: a number as file name here, a number in place of an entry
    // below. The JSON library throws for both, and the text of its exception has to end up in the
    // log instead of leaving the call.
    writeFile("bad/catalog-sound.json", R"([{"type": "sounds", "file": 7}])");
    EXPECT_NE(logOf([&] { m_catalog.loadClientFiles("/bad/"); }).find("type must be string"), std::string::npos);
    writeFile("bad/catalog-sound.json", R"([3])");
    EXPECT_NE(logOf([&] { m_catalog.loadClientFiles("/bad/"); }).find("cannot use operator[] with a string argument with number"),
              std::string::npos);
}

TEST_F(SoundCatalogTest, ABrokenSoundBankIsNamedAndTheRestStays)
{
    writeCatalog();
    // The low three bits of the first byte give wire type 7, which protobuf does not define, so
    // parsing fails at once. The index does not name this file, so the load below succeeds and the
    // bank is then tried on its own.
    writeFile("sounds/broken.dat", "\xff\xff\xff\xff not a sound bank");
    ASSERT_TRUE(m_catalog.loadClientFiles("/sounds/"));
    const std::string log = logOf([&] { EXPECT_FALSE(m_catalog.loadSoundBank("/sounds/", "broken.dat")); });
    EXPECT_EQ(log, "ERROR: Failed to load soundbank 'broken.dat': Couldn't parse the sound bank.\n");
    EXPECT_EQ(m_catalog.getAudioFileNameById(10), "ten.ogg");
}

TEST_F(SoundCatalogTest, AtMostFourEffectsBeginInAHundredMilliseconds)
{
    ManualClock clock(20'000'000);
    writeCatalog();
    m_catalog.loadClientFiles("/sounds/");
    // Effects 20 to 23 fill the window and 24 is dropped, all at the same instant.
    for (uint32_t id = 20; id <= 24; ++id) m_catalog.playSoundEffect(id);
    EXPECT_EQ(g_sounds.getSources().size(), 4u) << "the fifth is dropped";
    clock.advance(99);
    m_catalog.playSoundEffect(25);
    EXPECT_EQ(g_sounds.getSources().size(), 4u);
    // Effect 25 was refused 1 ms ago. That refusal must not count as a play of its file, or the
    // repeat guard would hold it back now.
    clock.advance(1);
    m_catalog.playSoundEffect(25);
    EXPECT_EQ(g_sounds.getSources().size(), 5u) << "a new window opens 100 ms after the first";
}

TEST_F(SoundCatalogTest, TheSameFileRepeatsOnlyAfterHundredFiftyMilliseconds)
{
    ManualClock clock(30'000'000);
    writeCatalog();
    m_catalog.loadClientFiles("/sounds/");
    m_catalog.playSoundEffect(1);
    clock.advance(149);
    m_catalog.playSoundEffect(1);
    EXPECT_EQ(g_sounds.getSources().size(), 1u);
    // Now 150 ms after the first play. The refused try at 149 ms must not restart the wait, or
    // this one would be refused too.
    clock.advance(1);
    m_catalog.playSoundEffect(1);
    EXPECT_EQ(g_sounds.getSources().size(), 2u);
    // Decoded on the pool, the file becomes a shared buffer at the next poll.
    g_asyncPool.wait();
    clock.advance(100);
    // The decoding job was waited for above; without that, the result of this poll would depend on
    // how fast the pool is.
    g_sounds.poll();
    EXPECT_TRUE(g_sounds.isPreloaded("/sounds/ten.ogg")) << "an effect's file plays from a shared buffer";
}

TEST_F(SoundCatalogTest, PitchAndVolumeComeFromTheEffectsRanges)
{
    ManualClock clock(40'000'000);
    // The dispatcher offers each message to Lua with the protocol object.
    registerFrameworkLuaFunctions();
    Client::registerLuaFunctions();
    writeCatalog();
    m_catalog.loadClientFiles("/sounds/");
    g_sounds.setClientSoundVolume(3, 0.6f);
    // Seeding makes each random pitch repeatable, so a failure can be traced to its seed. Effect
    // 30 uses the same file each time, hence the 200 ms between plays.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::srand(seed);
        clock.advance(200);
        m_catalog.playSoundEffect(30);
        const auto [gain, pitch] = lastGainAndPitch();
        EXPECT_GE(pitch, 0.8f) << seed;
        EXPECT_LE(pitch, 1.2f) << seed;
        EXPECT_FLOAT_EQ(gain, 0.6f) << "no volume range: gain 1 times the effects channel";
    }
    struct Case
    {
        uint32_t effect;
        float gain, pitch;
    };
    // Ranges with equal ends leave nothing to chance: effect 31 gives pitch 1.3 and gain 1 * 0.6,
    // effect 32 gives gain 0.5 * 0.6 = 0.3 at pitch 1.
    for (const Case& c : {Case{31, 0.6f, 1.3f}, Case{32, 0.3f, 1.0f}}) {
        clock.advance(200);
        m_catalog.playSoundEffect(c.effect);
        EXPECT_FLOAT_EQ(lastGainAndPitch().first, c.gain) << c.effect;
        EXPECT_FLOAT_EQ(lastGainAndPitch().second, c.pitch) << c.effect;
    }
    // A muted effects channel keeps the effects silent.
    g_sounds.setClientSoundVolume(3, 0);
    clock.advance(200);
    m_catalog.playSoundEffect(1);
    EXPECT_EQ(lastGainAndPitch().first, 0.0f);
}

// The clock stands at 50 ms. If a file never played counted as played at time 0, only 50 of the
// 150 ms would have passed, and the effect would be dropped without the expected log line.
TEST_F(SoundCatalogTest, AMissingEffectFileIsLoggedAndPlaysNothing)
{
    // Within the first 150 ms of the clock: a file never played is not held back by the repeat guard.
    ManualClock clock(50);
    writeCatalog();
    m_catalog.loadClientFiles("/sounds/");
    std::string log;
    EXPECT_NO_THROW(log = logOf([&] { m_catalog.playSoundEffect(33); }));
    EXPECT_NE(log.find("ERROR: unable to play sound effect 33: no file '/sounds/missing.ogg'"),
              std::string::npos) << log;
    EXPECT_TRUE(g_sounds.getSources().empty());
    m_catalog.playSoundEffect(77);
    EXPECT_TRUE(g_sounds.getSources().empty()) << "an unknown effect plays nothing";
}

TEST_F(SoundCatalogTest, MusicAndAmbienceGoThroughTheirChannelsWithFades)
{
    writeCatalog();
    m_catalog.loadClientFiles("/sounds/");
    const SoundChannelPtr music = g_sounds.getChannel(1);
    m_catalog.playMusic(5);
    EXPECT_EQ(music->getQueuedNames(), (std::deque<std::string>{"/sounds/ten.ogg"}));
    // Playing music only queues the name; it takes an update of the channel to turn it into the
    // current source.
    music->update();
    const SoundSourcePtr playing = music->getCurrentSource();
    ASSERT_TRUE(playing);
    m_catalog.playMusic(99);
    EXPECT_EQ(music->getCurrentSource(), playing) << "an unknown template changes nothing";
    // Id 0 is the request to stop, unlike the unknown 99: it fades out what plays and empties the
    // queue.
    m_catalog.playMusic(0);
    EXPECT_EQ(playing->getFading(), FadingOff);
    EXPECT_TRUE(music->getQueuedNames().empty());

    m_catalog.playAmbienceSound(6);
    EXPECT_EQ(g_sounds.getChannel(2)->getQueuedNames(), (std::deque<std::string>{"/sounds/eleven.ogg"}));
}

TEST_F(SoundCatalogTest, NothingPlaysBeforeTheCatalogIsLoaded)
{
    writeCatalog();
    // Loading a bank directly fills the tables but does not count as loading the catalog. Effect 1
    // and music 5 are both in this bank, so the silence cannot come from unknown ids.
    m_catalog.loadSoundBank("/sounds/", "bank.dat");
    m_catalog.playSoundEffect(1);
    m_catalog.playMusic(5);
    EXPECT_TRUE(g_sounds.getSources().empty());
    EXPECT_TRUE(g_sounds.getChannel(1)->getQueuedNames().empty());
}

TEST_F(SoundCatalogTest, ScriptsReachTheCatalogThroughGSounds)
{
    registerFrameworkLuaFunctions();
    registerSoundCatalogLuaFunctions();
    writeCatalog();
    g_lua.runBuffer("loaded = g_sounds.loadClientFiles('/sounds/') name = g_sounds.getAudioFileNameById(12)", "=test");
    // Joining a boolean to a string is an error in Lua, hence tostring. Both names are globals, so
    // they outlive the chunk that set them.
    g_lua.evaluateExpression("tostring(loaded) .. ' ' .. name", "=eval");
    EXPECT_EQ(g_lua.popString(), "true twelve.ogg");
    g_lua.runBuffer("g_sounds.playSoundEffect(1) g_sounds.playMusic(5) g_sounds.stopMusic()", "=test");
    EXPECT_EQ(g_sounds.getSources().size(), 1u);
}

TEST_F(SoundCatalogTest, TheServersSoundMessagesPlayThroughTheCatalog)
{
    ManualClock clock(40'000'000);
    // The dispatcher offers each message to Lua with the protocol object.
    registerFrameworkLuaFunctions();
    Client::registerLuaFunctions();
    writeCatalog();
    ASSERT_TRUE(g_soundCatalog.loadClientFiles("/sounds/"));
    GameStateScope game;
    game.clientVersion(1300).protocolVersion(1300).features(
        {Mwk::GameSoundMessages, Mwk::GameStartOnEnterGameMessage});
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto dispatch = [&](std::initializer_list<int> bytes) {
        const std::vector<uint8_t> frame(bytes.begin(), bytes.end());
        auto message = std::make_shared<InputMessage>();
        // No header precedes these frames, so the first byte is already the message's opcode.
        message->setHeaderSize(0);
        message->fillBuffer(frame.data(), static_cast<uint16_t>(frame.size()));
        protocol->parseMessage(message);
    };

    // An effect list's sound entries: one byte, or two, before the effect's 16-bit number.
    dispatch({0x83, 100, 0, 100, 0, 7, 6, 9, 1, 0, 7, 9, 9, 20, 0, 0});
    // The frame above holds a position of 100, 100, 7, then kind 6 with one byte and effect 1,
    // kind 7 with two bytes and effect 20, and a 0 that ends the list.
    ASSERT_EQ(g_sounds.getSources().size(), 2u);
    EXPECT_EQ(g_sounds.getSources()[0]->getName(), "/sounds/ten.ogg");
    EXPECT_EQ(g_sounds.getSources()[1]->getName(), "/sounds/effect20.ogg");

    // Ambience (kind 0) and music (kind 1); kind 2 plays nothing and kind 3 carries no number.
    dispatch({0x85, 1, 5, 0, 0x85, 2, 5, 0, 0x85, 3, 0x85, 0, 6, 0});
    // Four messages share that frame. Had kind 3 taken a number, it would have swallowed the next
    // 0x85 and 0, and ambience 6 would never have been queued.
    EXPECT_EQ(g_sounds.getChannel(SoundCatalog::kMusicChannel)->getQueuedNames(),
              (std::deque<std::string>{"/sounds/ten.ogg"}));
    EXPECT_EQ(g_sounds.getChannel(SoundCatalog::kAmbienceChannel)->getQueuedNames(),
              (std::deque<std::string>{"/sounds/eleven.ogg"}));
    EXPECT_EQ(g_sounds.getSources().size(), 2u);
    // The global catalog outlives this test, so it is emptied for those that follow.
    g_soundCatalog = SoundCatalog();
}

} // namespace
