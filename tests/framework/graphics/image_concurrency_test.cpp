/*
 * Lets four threads encode noise as PNG, decode it again and compare the pixels, while each also
 * adds to the shared load statistics. The totals are compared with the values from before the
 * threads started.
 */
#include "framework/graphics/image.h"
#include "framework/graphics/imageloadstatistics.h"
#include "framework/graphics/png/pngwriter.h"
#include "support/pngbuilder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

// Texture loading, sprite sheets and screenshots decode and encode on several workers at once: each call
// keeps its own state, and the image counters and load statistics stay exact.
TEST(ImageConcurrency, WorkersDecodeAndEncodeAtOnce)
{
    constexpr int kWorkers = 4;
    constexpr int kRounds = 8;
    const uint64_t images = Image::getInstanceCount(), bytes = Image::getTotalBytes();
    // Taking the statistics also empties them, so the final count holds only what the workers add.
    g_imageLoadStatistics.take();

    // Each worker writes only its own element, so the vector needs no lock.
    std::vector<int> failures(kWorkers, 0);
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers.emplace_back([worker, &failures] {
            for (int round = 0; round < kRounds; ++round) {
                // Size and noise differ for each worker and round, so pixels mixed up between
                // threads would show: worker 3 in round 7 has 20 × 16 pixels and seed 307.
                const int width = 17 + worker, height = 9 + round;
                const std::string pixels = noiseBytes(size_t(width) * height * 4, uint32_t(worker * 100 + round));
                std::ostringstream file;
                savePNG(file, width, height, 4, reinterpret_cast<const uint8_t*>(pixels.data()));
                const std::string encoded = file.str();
                const ImagePtr image = Image::loadPNG(encoded.data(), encoded.size());
                if (!image || std::string(image->getPixels().begin(), image->getPixels().end()) != pixels)
                    ++failures[size_t(worker)];
                g_imageLoadStatistics.add("/a/b/c/d/e.png", 1);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    // Read only after the joins, when the workers' images are gone and the counters must be back
    // where they were.
    EXPECT_EQ(failures, std::vector<int>(kWorkers, 0));
    EXPECT_EQ(Image::getInstanceCount(), images);
    EXPECT_EQ(Image::getTotalBytes(), bytes);
    const auto statistics = g_imageLoadStatistics.take();
    ASSERT_EQ(statistics.size(), 1u);
    EXPECT_EQ(statistics.at("/a/b/c/d").count, uint64_t(kWorkers * kRounds));
}

} // namespace
