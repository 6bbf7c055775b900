// Our PNG decoder against libpng and libspng decoding the same bytes to 8-bit RGBA, in the same run: a
// 4096 × 4096 photo-like image and 1,000 sprites of 32 × 32. Our writer against libpng at level 9 on the
// same photo: time and output size. The "vs_*" counters of our rows are our fastest iteration over the
// anchor's fastest (the fastest runs are the least disturbed by other load on the machine).
#include "framework/graphics/png/apngdecoder.h"
#include "framework/graphics/png/pngwriter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <memory>
#include <png.h>
#include <random>
#include <spng.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds its test images in memory, encodes them with libpng at level 6, and times three decoders
// on those same files, then two encoders on the photo's raw pixels. The images live in
// function-local statics, so the first benchmark to ask builds them and the later ones share them.
// Each libpng or spng row leaves its fastest time in a global, and our rows divide by it. So the
// order matters: an anchor has to run before our row, and one that was filtered out stays zero and
// its ratio is left out.
constexpr int kPhotoSide = 4096;
constexpr int kSpriteSide = 32;
constexpr int kSpriteCount = 1000;

// Smooth waves of colour with a little grain, opaque: compresses about as a photograph does.
std::vector<uint8_t> photoLike(int side)
{
    std::vector<uint8_t> pixels(size_t(side) * side * 4);
    // A fixed seed gives the same grain, and so the same photo, on every run.
    std::mt19937 random(7);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* pixel = &pixels[(size_t(y) * side + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // The waves swing at most 60 + 40 + 15 = 115 around 128 and the grain runs from -4
                // to 4, so values stay between 9 and 247, within the clamp's range.
                const double value = 128 + 60 * std::sin(x / 97.0 + c) + 40 * std::cos(y / 61.0 - c * 0.7) +
                                     15 * std::sin((x + 2 * y) / 23.0) + int(random() % 9) - 4;
                pixel[c] = uint8_t(std::clamp(value, 0.0, 255.0));
            }
            pixel[3] = 255;
        }
    }
    return pixels;
}

// A round creature on a transparent background, with shading and grain.
std::vector<uint8_t> sprite(int side, uint32_t seed)
{
    std::vector<uint8_t> pixels(size_t(side) * side * 4, 0);
    std::mt19937 random(seed);
    // From 0.30 to 0.49 of the side: at 32 pixels a radius of 9.6 to 15.68, inside the 16 from
    // centre to edge.
    const double radius = side * (0.3 + (random() % 20) / 100.0);
    const uint8_t hue[3] = {uint8_t(random()), uint8_t(random()), uint8_t(random())};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double distance = std::hypot(x - side / 2.0, y - side / 2.0);
            if (distance > radius) continue;
            uint8_t* pixel = &pixels[(size_t(y) * side + x) * 4];
            // Brightness falls from 1.0 at the centre to 0.4 at the rim. With the grain a full hue
            // can reach 258 and a black one -3, so the clamp has to come before the cast to a
            // byte.
            const double shade = 1.0 - distance / radius * 0.6;
            for (int c = 0; c < 3; ++c)
                pixel[c] = uint8_t(std::clamp(hue[c] * shade + int(random() % 7) - 3, 0.0, 255.0));
            pixel[3] = distance > radius - 1 ? 128 : 255;
        }
    }
    return pixels;
}

void writeToString(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// A string needs no flushing, but a null callback would select libpng's default one, which takes
// the io pointer for a FILE*.
void flushNothing(png_structp) {}

// libpng with its default filters at the given zlib level.
std::string libpngEncode(const std::vector<uint8_t>& pixels, int side, int level)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Without an error callback libpng reports a failure by jumping back here, so this has to
    // stand before the calls below; the throw turns the jump into an exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng could not encode");
    png_set_write_fn(png, &out, writeToString, flushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, uint32_t(side), uint32_t(side), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y)
        png_write_row(png, pixels.data() + size_t(y) * side * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The images, made once per run and only when a benchmark asks for them.
struct Photo
{
    std::vector<uint8_t> pixels = photoLike(kPhotoSide);
    // Members are initialised in order of declaration, so the pixels must stay declared above the
    // file made from them.
    std::string file = libpngEncode(pixels, kPhotoSide, 6);
};

const Photo& photo()
{
    static const Photo instance;
    return instance;
}

const std::vector<std::string>& sprites()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> encoded;
        // The index is the seed: the sprites differ from each other but are the same on every run.
        for (int i = 0; i < kSpriteCount; ++i)
            encoded.push_back(libpngEncode(sprite(kSpriteSide, uint32_t(i)), kSpriteSide, 6));
        return encoded;
    }();
    return files;
}

// Each decoder fills fresh memory at every run, as loading a file does.
size_t decodeLibpng(const std::string& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) throw std::runtime_error(image.message);
    // Set before the size is computed, because PNG_IMAGE_SIZE depends on the format: 4 bytes a
    // pixel here, so 4,096 for a sprite.
    image.format = PNG_FORMAT_RGBA;
    const size_t size = PNG_IMAGE_SIZE(image);
    // Plain new leaves the bytes unset, so no time is spent clearing memory that the decoder
    // overwrites.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size]);
    if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) throw std::runtime_error(image.message);
    benchmark::DoNotOptimize(pixels.get());
    return size;
}

size_t decodeSpng(const std::string& file)
{
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, file.data(), file.size());
    size_t size = 0;
    if (spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) != 0) throw std::runtime_error("spng size");
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size]);
    if (spng_decode_image(context, pixels.get(), size, SPNG_FMT_RGBA8, 0) != 0) throw std::runtime_error("spng decode");
    spng_ctx_free(context);
    benchmark::DoNotOptimize(pixels.get());
    return size;
}

size_t decodeOurs(const std::string& file)
{
    ApngData data;
    // The span views the string's bytes without a copy; any result but 0 counts as a failure.
    if (loadApng(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), data, "bench") != 0)
        throw std::runtime_error("our decoder refused the file");
    benchmark::DoNotOptimize(data.pixels.data());
    return data.pixels.size();
}

double g_fastest[2][2] = {}; // [subject][libpng, spng]

template <typename Work> double timeRuns(benchmark::State& state, Work work)
{
    // In seconds, and far above any real run, so the first iteration replaces it.
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

// The values serve both as the benchmark argument and as the first index of g_fastest, so they
// have to stay 0 and 1.
enum Subject
{
    PhotoFile,
    SpriteFiles
};

// Made before the timed runs.
void prepare(Subject subject)
{
    // Asking for the images is enough to build them. Otherwise the first iteration would include
    // their encoding, which the fastest time would escape but the framework's mean would not.
    if (subject == PhotoFile)
        photo();
    else
        sprites();
}

size_t decodeSubject(Subject subject, size_t (*decoder)(const std::string&))
{
    if (subject == PhotoFile) return decoder(photo().file);
    // One timed run decodes the whole set, so a sprite row shows the time of 1,000 files, not of
    // one.
    size_t total = 0;
    for (const std::string& file : sprites())
        total += decoder(file);
    return total;
}

void BM_DecodeLibpng(benchmark::State& state)
{
    const auto subject = Subject(state.range(0));
    prepare(subject);
    g_fastest[subject][0] = timeRuns(state, [&] { decodeSubject(subject, decodeLibpng); });
}

void BM_DecodeSpng(benchmark::State& state)
{
    const auto subject = Subject(state.range(0));
    prepare(subject);
    g_fastest[subject][1] = timeRuns(state, [&] { decodeSubject(subject, decodeSpng); });
}

void BM_DecodeOurs(benchmark::State& state)
{
    const auto subject = Subject(state.range(0));
    prepare(subject);
    const double fastest = timeRuns(state, [&] { decodeSubject(subject, decodeOurs); });
    // Below 1 means ours is faster: 30 ms against 60 ms gives 0.5.
    if (g_fastest[subject][0] > 0) state.counters["vs_libpng"] = fastest / g_fastest[subject][0];
    if (g_fastest[subject][1] > 0) state.counters["vs_spng"] = fastest / g_fastest[subject][1];
}

double g_libpngEncodeFastest = 0;
size_t g_libpngEncodedSize = 0;

void BM_EncodeLibpngLevel9(benchmark::State& state)
{
    const auto& pixels = photo().pixels;
    g_libpngEncodeFastest = timeRuns(state, [&] { g_libpngEncodedSize = libpngEncode(pixels, kPhotoSide, 9).size(); });
    state.counters["bytes"] = double(g_libpngEncodedSize);
    // Divides by the level 6 file that the decoders read, not by the level 9 output timed above.
    state.counters["decoded_bytes_per_file_byte"] = double(pixels.size()) / double(photo().file.size());
}

void BM_EncodeOurs(benchmark::State& state)
{
    const auto& pixels = photo().pixels;
    size_t size = 0;
    const double fastest = timeRuns(state, [&] {
        std::ostringstream out;
        savePNG(out, kPhotoSide, kPhotoSide, 4, pixels.data());
        // The stream starts empty in each iteration, so the write position after saving is the
        // size of the output.
        size = out.tellp();
    });
    state.counters["bytes"] = double(size);
    if (g_libpngEncodedSize > 0) state.counters["size_vs_libpng9"] = double(size) / double(g_libpngEncodedSize);
    if (g_libpngEncodeFastest > 0) state.counters["vs_libpng9"] = fastest / g_libpngEncodeFastest;
}

} // namespace

// Benchmarks run in order of registration by default, so both anchors stand before our decoder.
// The argument shows in the row's name: sprites:0 is the photo, sprites:1 the sprite set.
BENCHMARK(BM_DecodeLibpng)
    ->ArgName("sprites")
    ->Arg(PhotoFile)
    ->Arg(SpriteFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_DecodeSpng)
    ->ArgName("sprites")
    ->Arg(PhotoFile)
    ->Arg(SpriteFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_DecodeOurs)
    ->ArgName("sprites")
    ->Arg(PhotoFile)
    ->Arg(SpriteFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_EncodeLibpngLevel9)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EncodeOurs)->Unit(benchmark::kMillisecond)->Iterations(2);
