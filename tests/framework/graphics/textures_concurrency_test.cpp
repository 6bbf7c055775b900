#include "framework/app/eventdispatcher.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/graphics/textures/texturematrixtable.h"
#include "gltesting.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"
#include "texturetesting.h"

#include <atomic>
#include <cstdio>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;

TEST(TextureMatrixTableConcurrency, ReadersSeeWholeMatricesWhileOthersAppend)
{
    TextureMatrixTable table;
    constexpr int kSizesPerThread = 1500;
    std::atomic<bool> appending{true};
    std::vector<std::vector<uint16_t>> ids(kThreads);

    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            for (int pass = 0; pass < 200 && appending.load(); ++pass)
                for (uint32_t index = 0; index < kThreads * kSizesPerThread; ++index) {
                    if (const Matrix3* matrix = table.getMatrix(static_cast<uint16_t>(index))) {
                        ASSERT_EQ(matrix->values()[8], 1.0f) << "a matrix is published whole";
                    }
                }
        });
    }
    std::vector<std::thread> appenders;
    for (int t = 0; t < kThreads; ++t) {
        appenders.emplace_back([&, t] {
            for (int i = 0; i < kSizesPerThread; ++i)
                ids[t].push_back(table.getMatrixId(Size(t + 1, i + 1), false));
        });
    }
    for (auto& thread : appenders)
        thread.join();
    appending = false;
    for (auto& thread : readers)
        thread.join();

    EXPECT_EQ(table.size(), static_cast<size_t>(kThreads * kSizesPerThread));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kSizesPerThread; i += 97)
            EXPECT_EQ(*table.getMatrix(ids[t][i]), TextureMatrixTable::buildTextureMatrix(Size(t + 1, i + 1), false));
}

// Loaders on several threads share the cache; textures die on them and the main thread deletes what they
// leave.
using TextureCacheConcurrency = ContextlessTextureTest;

TEST_F(TextureCacheConcurrency, LoadersOnManyThreadsShareOneTexturePerName)
{
    constexpr int kNames = 8;
    for (int n = 0; n < kNames; ++n)
        m_temp.write(fmt::format("work/t{}.png", n), pngOf(Size(4, 4), rgba(n, 0, 0, 255)));

    std::vector<std::vector<TexturePtr>> loaded(kThreads);
    std::vector<std::thread> loaders;
    for (int t = 0; t < kThreads; ++t) {
        loaders.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (int n = 0; n < kNames; ++n)
                    loaded[t].push_back(g_textures.getTexture(fmt::format("/t{}.png", n), (round + t) % 2 == 0));
            std::make_shared<Texture>(filledImage(Size(2, 2), 0)); // dies here at once
        });
    }
    for (auto& thread : loaders)
        thread.join();

    for (int n = 0; n < kNames; ++n) {
        const TexturePtr cached = g_textures.getTexture(fmt::format("/t{}.png", n));
        ASSERT_TRUE(cached);
        // Two threads that miss at once both decode; the later insertion is the one the cache keeps.
        bool handedOut = false;
        for (const auto& textures : loaded)
            for (size_t i = n; i < textures.size(); i += kNames)
                handedOut = handedOut || textures[i] == cached;
        EXPECT_TRUE(handedOut) << n;
        EXPECT_EQ(cached, g_textures.getTexture(fmt::format("/t{}.png", n)));
    }
    g_textures.flushPendingDeletes();
}

// The logic thread's recording reads a texture's hash while the main thread makes the texture's OpenGL name
// at its first use in the same frame: each reading is the hash either of before or of the name.
using TextureHashConcurrency = GLTest;

TEST_F(TextureHashConcurrency, TheRecordingReadsTheHashWhileTheFirstUseMakesTheTexture)
{
    const auto texture = std::make_shared<Texture>(filledImage(Size(2, 2), 0));
    const uint64_t before = texture->getHash();
    std::atomic<bool> reading{false};
    std::atomic<bool> created{false};
    // The readings as they change, so that a long wait keeps few of them.
    std::vector<uint64_t> seen;
    std::thread recorder([&] {
        reading = true;
        do {
            const uint64_t hash = texture->getHash();
            if (seen.empty() || seen.back() != hash) seen.push_back(hash);
        } while (!created.load(std::memory_order_relaxed));
    });
    while (!reading) std::this_thread::yield();
    texture->create();
    created = true;
    recorder.join();

    const uint64_t after = texture->getHash();
    ASSERT_NE(texture->getId(), 0U);
    EXPECT_NE(after, before) << "the name the texture got is in its hash";
    for (const uint64_t hash : seen)
        ASSERT_TRUE(hash == before || hash == after) << hash;
}

// The memory report reads an atlas's statistics on the logic thread while the main thread fills the atlas,
// adding layers as it goes, and empties some of its places again: each reading is of one moment, in which
// every texture with a place still waits for its upload.
using TextureAtlasConcurrency = ContextlessTextureTest;

TEST_F(TextureAtlasConcurrency, StatisticsAreReadAsOfOneMoment)
{
    // 64 textures of 8x8 fill a layer of a 64 atlas.
    TextureAtlas atlas(1, 64);
    std::atomic<bool> filling{true};
    std::thread reader([&] {
        do {
            const std::string stats = atlas.getStats();
            int cached = -1;
            int waiting = -2;
            ASSERT_EQ(std::sscanf(stats.c_str(), "size=%*dx%*d cached=%d | nearest:layers=%*d textures=%d", &cached,
                                  &waiting),
                      2)
                << stats;
            ASSERT_EQ(cached, waiting) << stats;
        } while (filling);
    });

    std::vector<TexturePtr> textures;
    for (int i = 0; i < TextureAtlas::kMaxLayers * 64; ++i) {
        textures.push_back(std::make_shared<Texture>(filledImage(Size(8, 8), 0)));
        atlas.addTexture(textures.back());
        // Every third texture gives its place back for a later one.
        if (i % 3 == 2) atlas.removeTexture(textures[static_cast<size_t>(i - 1)]->getUniqueId());
    }
    filling = false;
    reader.join();
    // A third of the places came back and were taken again.
    EXPECT_NE(atlas.getStats().find("cached=1366 | nearest:layers=22 textures=1366"), std::string::npos)
        << atlas.getStats();
}

} // namespace
