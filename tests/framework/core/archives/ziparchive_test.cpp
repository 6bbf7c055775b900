/*
 * Tests extractZip by running it on archives held in memory and comparing what its sink received
 * with what it printed. A test builds its archive with the testzip helpers or takes one made by
 * Python, patches bytes where it needs damage, and passes it to extract, which captures stdout and
 * hands over the two callbacks of a Collector. The cases for broken entries, size limits,
 * unsupported methods and wrong CRCs share one rule: a refused entry means that nothing is stored,
 * not even the good entries before it.
 */
#include "framework/core/archives/ziparchive.h"
#include "pythonzips.h"
#include "testzip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace {

using testing::HasSubstr;

// Collects what an extraction stores; every entry goes to its own name unless `skip` says otherwise.
struct Collector
{
    std::map<std::string, std::string> stored;
    // Names in the order in which the extraction asked for a target, including those that were
    // then declined.
    std::vector<std::string> offered;
    // Counts the calls to the store callback, including those that are made to fail.
    int stores = 0;
    bool failStore = false;

    // Both callbacks capture this, so the Collector has to outlive the extraction that uses the
    // sink. The first turns an entry's name into its target, where an empty target declines the
    // entry; the second returns false to report a failed store.
    ZipEntrySink sink()
    {
        return {[this](const std::string& name) {
                    offered.push_back(name);
                    return name.starts_with("skip/") ? std::string() : "out/" + name;
                },
                [this](const std::string& target, std::string_view content) {
                    ++stores;
                    if (failStore) return false;
                    // Copied into an owning string, since a string_view does not keep its bytes
                    // alive.
                    stored[target] = std::string(content);
                    return true;
                }};
    }
};

struct Extraction
{
    bool result;
    std::string log;
};

// Captures stdout around this one call, so the log holds only what the extraction printed. The
// archive is always called pack.zip here, which is why the expected messages quote that name.
Extraction extract(const std::string& archive, Collector& collector, const ArchiveLimits& limits = {})
{
    testing::internal::CaptureStdout();
    const bool result = extractZip(archive, "pack.zip", limits, collector.sink());
    return {result, testing::internal::GetCapturedStdout()};
}

// The offset of the first occurrence of `text` at or after `from`.
size_t offsetOf(const std::string& archive, const std::string& text, size_t from = 0)
{
    const size_t at = archive.find(text, from);
    // EXPECT_NE does not end the test: a missing text is reported and npos is still returned.
    EXPECT_NE(at, std::string::npos) << text;
    return at;
}

TEST(ZipArchive, ExtractsFilesOfNestedFoldersInArchiveOrder)
{
    const std::string big(200000, 'b'); // several read chunks
    const std::string archive = zipBytes({{"root/", ""},
                                          {"root/a.txt", "alpha"},
                                          {"root/sub/", ""},
                                          {"root/sub/deeper/b.bin", big},
                                          {"skip/c.txt", "not wanted"},
                                          {"root/empty.txt", ""}});
    Collector collector;
    const auto [result, log] = extract(archive, collector);
    EXPECT_TRUE(result);
    EXPECT_EQ(log, "");
    // The two folder records are not offered at all, while skip/c.txt is offered and then
    // declined. That leaves four names here and three stored files below, the empty one among
    // them.
    EXPECT_EQ(collector.offered,
              (std::vector<std::string>{"root/a.txt", "root/sub/deeper/b.bin", "skip/c.txt", "root/empty.txt"}));
    EXPECT_EQ(collector.stored, (std::map<std::string, std::string>{
                                    {"out/root/a.txt", "alpha"},
                                    {"out/root/sub/deeper/b.bin", big},
                                    {"out/root/empty.txt", ""},
                                }));
}

TEST(ZipArchive, ArchivesWithoutFilesToStoreGiveFalseQuietly)
{
    // One archive has only folders and the other only a file that the sink declines. Both give
    // false because nothing was stored, but neither is an error worth a message.
    for (const auto& entries : std::vector<ZipEntries>{{{"a/", ""}, {"a/b/", ""}}, {{"skip/x.txt", "x"}}}) {
        Collector collector;
        const auto [result, log] = extract(zipBytes(entries), collector);
        EXPECT_FALSE(result);
        EXPECT_EQ(log, "");
        EXPECT_TRUE(collector.stored.empty());
    }
}

TEST(ZipArchive, BrokenArchivesAndEntriesStopTheExtractionBeforeAnythingIsStored)
{
    const std::string archive = zipBytes({{"one.txt", std::string(5000, '1')}, {"two.txt", std::string(5000, '2')}});
    // The first occurrence of the name is the one in the local header, because the central
    // directory comes after all the entries.
    const size_t secondData = offsetOf(archive, "two.txt") + 7; // the entry's data follows its local name

    std::string corruptData = archive;
    // A flipped bit in deflated data may break the decoding or merely change the output, so the
    // case below matches no more than the start of the message.
    corruptData[secondData + 2] ^= 0x20;
    std::string corruptCrc = archive;
    // The CRC of the second entry, in its local header (14 bytes into it) and in the central directory.
    const size_t secondHeader = secondData - 7 - 30;
    // A central record has 46 fixed bytes before its name. The search starts behind the local
    // name, or it would find that one again.
    const size_t secondCentral = offsetOf(archive, "two.txt", secondData) - 46;
    // Both copies of the CRC get the same flip, so the headers still agree with each other and
    // only the comparison with the unpacked content can fail.
    corruptCrc[secondHeader + 14] ^= 0x01;
    corruptCrc[secondCentral + 16] ^= 0x01;

    struct Case
    {
        const char* what;
        std::string archive;
        const char* message;
    };
    // The halved archive has lost the end record that a reader needs to find the directory, so it
    // fails on opening. The last two cases damage only two.txt; one.txt is a good entry that must
    // not be stored all the same.
    for (const auto& c : std::vector<Case>{
             {"not a zip", "just some bytes that are no archive", "Unable to open downloaded zip archive 'pack.zip'"},
             {"cut in half", archive.substr(0, archive.size() / 2), "Unable to open downloaded zip archive"},
             {"corrupt data", corruptData, "Unable to "},
             {"crc mismatch", corruptCrc, "Unable to close zip entry 'two.txt' from 'pack.zip'"},
         }) {
        Collector collector;
        const auto [result, log] = extract(c.archive, collector);
        EXPECT_FALSE(result) << c.what;
        EXPECT_THAT(log, HasSubstr(c.message)) << c.what;
        EXPECT_TRUE(collector.stored.empty()) << c.what;
    }
}

TEST(ZipArchive, FailingStoreStopsTheExtraction)
{
    Collector collector;
    collector.failStore = true;
    const auto [result, log] = extract(zipBytes({{"a.txt", "a"}, {"b.txt", "b"}}), collector);
    EXPECT_FALSE(result);
    // A single call shows that b.txt was not tried after the store of a.txt had failed.
    EXPECT_EQ(collector.stores, 1);
}

TEST(ZipArchive, SizeLimitsRefuseEntriesBeforeReadingThemAndStoreNothing)
{
    ArchiveLimits limits;
    // One entry may have 1 MiB and the whole archive 1.5 MiB, as (3 << 20) / 2 is 1572864. An
    // entry of exactly 1048576 bytes fits, but two of them make 2097152 and exceed the total.
    limits.maxZipEntrySize = 1 << 20;
    limits.maxZipTotalSize = (3 << 20) / 2;
    const std::string fits(1 << 20, 'f');
    struct Case
    {
        const char* what;
        ZipEntries entries;
        const char* message;
    };
    // huge.bin is one byte over the entry limit. In the second case a.bin has exactly the limit
    // and passes, so the refusal names b.bin, where the sum grows too large. Each archive starts
    // with an acceptable entry, which must not be stored either.
    for (const auto& c : std::vector<Case>{
             {"entry over its limit",
              {{"small.txt", "s"}, {"huge.bin", std::string((1 << 20) + 1, '\0')}},
              "Zip entry 'huge.bin' of 'pack.zip' unpacks to 1048577 bytes, more than the 1048576 bytes allowed"},
             {"archive over its limit",
              {{"a.bin", fits}, {"b.bin", fits}},
              "Zip archive 'pack.zip' unpacks to more than the 1572864 bytes allowed (at entry 'b.bin')"},
         }) {
        Collector collector;
        const auto [result, log] = extract(zipBytes(c.entries), collector, limits);
        EXPECT_FALSE(result) << c.what;
        EXPECT_THAT(log, HasSubstr(c.message)) << c.what;
        EXPECT_TRUE(collector.stored.empty()) << c.what;
    }
}

TEST(ZipArchive, EntryClaimingGiganticSizeIsRefusedWithoutAllocating)
{
    std::string archive = zipBytes({{"bomb.bin", std::string(1000, 'x')}});
    // Claim 3 GiB of output in the central directory record (uncompressed size at offset 24).
    const size_t central = offsetOf(archive, "PK\x01\x02");
    const uint32_t claimed = 3U << 30;
    // Writes the number with its low byte first, as ZIP does: 3 << 30 is 0xC0000000, so the four
    // bytes become 00 00 00 C0.
    for (int i = 0; i < 4; ++i)
        archive[central + 24 + i] = static_cast<char>(claimed >> (8 * i));
    Collector collector;
    // No limits are passed, so the default ones apply; the 536870912 bytes in the message are 512
    // MiB. The entry really holds 1000 bytes, so only the claimed size can lead to the refusal.
    const auto [result, log] = extract(archive, collector);
    EXPECT_FALSE(result);
    EXPECT_THAT(log, HasSubstr("unpacks to 3221225472 bytes, more than the 536870912 bytes allowed"));
}

// Only stored and deflated entries can be unpacked; any other method (BZip2 is 12, LZMA 14) would hand out
// its compressed bytes as the file, and leaving it out would give the archive without it.
TEST(ZipArchive, EntriesOfOtherMethodsStopTheExtractionBeforeAnythingIsStored)
{
    const std::string content = "the text that was compressed";
    // The entries around the BZip2 one use the two supported methods, stored and deflated, so only
    // the middle entry can cause the refusal. first.txt comes before it and still must not reach
    // the sink's store.
    Collector collector;
    const auto [result, log] =
        extract(rawZipBytes({{.name = "first.txt", .data = "1"},
                             {.name = "packed.bz2.txt", .data = "BZh91AY&SY", .method = 12, .content = content},
                             {.name = "last.txt", .data = deflated("3"), .method = 8, .content = "3"}}),
                collector);
    EXPECT_FALSE(result);
    EXPECT_THAT(log, HasSubstr("ERROR: Unable to extract zip entry 'packed.bz2.txt' of 'pack.zip': its compression "
                               "method 12 is not supported (only stored and deflated entries are), so nothing is "
                               "extracted"));
    EXPECT_TRUE(collector.stored.empty());
}

// The CRC-32 is checked on what the entry unpacked to, for stored entries as for deflated ones.
TEST(ZipArchive, EntriesWhoseBytesDoNotMatchTheirCrcStopTheExtractionBeforeAnythingIsStored)
{
    // Tries the same content stored and deflated. The forged CRC is nonzero, so rawZipBytes writes
    // it instead of computing one, and as data and sizes are right, nothing but the CRC can be
    // objected to.
    for (const uint16_t method : {0, 8}) {
        const std::string data = method == 8 ? deflated("second") : std::string("second");
        Collector collector;
        const auto [result, log] = extract(
            rawZipBytes({{.name = "one.txt", .data = "one"},
                         {.name = "two.txt", .data = data, .method = method, .crc = 0x12345678, .content = "second"}}),
            collector);
        EXPECT_FALSE(result) << method;
        EXPECT_THAT(log, HasSubstr("ERROR: Unable to close zip entry 'two.txt' from 'pack.zip': the CRC-32 of its "
                                   "content is "))
            << method << log;
        EXPECT_TRUE(collector.stored.empty()) << method;
    }
}

TEST(ZipArchive, Zip64SizesAreRead)
{
    // Several read chunks; the stored entry is followed by others, which it must not read into.
    const std::string deflatedText = std::string(30000, 'd') + "end";
    Collector collector;
    // The zip64 entries carry 0xFFFFFFFF in both header sizes. Taken literally that is 4294967295
    // bytes, far above the default entry limit, so the extraction can succeed only with the sizes
    // from the extra field.
    const auto [result, log] = extract(rawZipBytes({{.name = "stored.txt", .data = "stored bytes", .zip64 = true},
                                                    {.name = "deflated.txt",
                                                     .data = deflated(deflatedText),
                                                     .method = 8,
                                                     .content = deflatedText,
                                                     .zip64 = true},
                                                    {.name = "plain.txt", .data = "plain"}}),
                                       collector);
    EXPECT_TRUE(result) << log;
    EXPECT_EQ(collector.stored.size(), 3u);
    EXPECT_EQ(collector.stored["out/stored.txt"], "stored bytes");
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of 30003 characters.
    EXPECT_TRUE(collector.stored["out/deflated.txt"] == deflatedText);
    EXPECT_EQ(collector.stored["out/plain.txt"], "plain");
}

// Python's reader gives every entry of these archives whole, or refuses the archive; the extraction either
// gives them all or stores nothing and says so.
TEST(ZipArchive, ArchivesOfPythonsZipfileAreExtractedWholeOrNotAtAll)
{
    using Files = std::map<std::string, std::string>;
    struct Case
    {
        const char* what;
        std::string archive;
        bool result;
        Files stored;
        const char* message;
    };
    const auto repeated = [](const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    const std::string alphas = repeated("alpha", 20);
    const std::string betas = repeated("beta", 20);
    // Cutting one byte damages only the very end of the archive and leaves the entries intact, yet
    // the expected outcome is a refusal on opening with nothing handed out. The LZMA archive opens
    // and is refused at its entry's method instead.
    for (const Case& c : std::vector<Case>{
             {"whole", kPythonPlainZip, true, Files{{"out/a.txt", alphas}, {"out/b.txt", betas}}, ""},
             {"its last byte cut", kPythonPlainZip.substr(0, kPythonPlainZip.size() - 1), false, Files{},
              "Unable to open downloaded zip archive 'pack.zip'"},
             {"an LZMA entry", kPythonLzmaZip, false, Files{},
              "Unable to extract zip entry 'a.txt' of 'pack.zip': its compression method 14 is not supported"},
             {"zip64 records", kPythonZip64Zip, true,
              Files{{"out/y0", repeated("y0", 50)}, {"out/y1", repeated("y1", 50)}, {"out/y2", repeated("y2", 50)}},
              ""},
         }) {
        Collector collector;
        const auto [result, log] = extract(c.archive, collector);
        EXPECT_EQ(result, c.result) << c.what << "\n" << log;
        EXPECT_EQ(collector.stored, c.stored) << c.what;
        EXPECT_THAT(log, HasSubstr(c.message)) << c.what;
    }
}

TEST(ZipArchive, OverlongNamesAreSkippedNotCut)
{
    // The name has 1104 bytes, more than the 1023 that the message allows. Such an entry is left
    // out with a message while the rest goes on, so the result is still true; storing it under a
    // shortened name would put the file in the wrong place.
    const std::string longName = std::string(1100, 'n') + ".txt";
    Collector collector;
    const auto [result, log] = extract(zipBytes({{longName, "long"}, {"ok.txt", "ok"}}), collector);
    EXPECT_TRUE(result);
    EXPECT_THAT(log, HasSubstr("its name is longer than 1023 bytes"));
    EXPECT_EQ(collector.stored, (std::map<std::string, std::string>{{"out/ok.txt", "ok"}}));
}

} // namespace
