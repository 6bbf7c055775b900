/*
 * Pins down the layout, limits and clearing rules of the Stats tables. Each call added counts
 * towards its function's total, and a slow one is also recorded singly with its description; get
 * reports the totals and getSlow the single records. Times go in as microseconds, while the
 * minimum given to getSlow is in milliseconds. Each test uses its own Stats object, so nothing
 * carries over between them.
 */
#include "framework/stats/stats.h"
#include "framework/stats/statsreporttesting.h"
#include "framework/stdext/time.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

void addCall(Stats& stats, int type, const std::string& name, uint64_t micros, const std::string& description = "")
{
    stats.add(type, std::make_unique<StatsEntry>(StatsEntry{micros, name, description}));
}

// Rows after the header line.
size_t rowsOf(const std::string& report)
{
    // An empty report has not even a header, and subtracting 1 from an unsigned 0 would wrap round
    // to a huge number.
    const size_t lines = reportLines(report).size();
    return lines == 0 ? 0 : lines - 1;
}

TEST(StatsTables, SevenTablesAndNothingOutsideThem)
{
    Stats stats;
    EXPECT_EQ(stats.types(), 7);
    // Valid types are 0 to 6, so 7 is the first one past the end. Adding, reading and clearing
    // must all leave such a type without effect.
    for (const int type : {7, -1, 1000}) {
        SCOPED_TRACE(type);
        addCall(stats, type, "f", 5000);
        EXPECT_EQ(stats.get(type, 10, false), "");
        EXPECT_EQ(stats.get(type, 10, true), "");
        EXPECT_EQ(stats.getSlow(type, 10, 0, false), "");
        stats.clear(type);
        stats.clearSlow(type);
    }
    // An empty table has no totals to report, but its slow list keeps its header.
    EXPECT_EQ(stats.get(6, 10, false), "");
    EXPECT_EQ(rowsOf(stats.getSlow(6, 10, 0, false)), 0u);
}

struct LimitCase
{
    int limit;
    bool pretty;
    // Rows expected after the header, out of the five calls that the test adds.
    size_t rows;
};

// Scripts read limit + 1 rows from both reports.
TEST(StatsTables, BothReportsShowOneRowMoreThanTheLimit)
{
    Stats stats;
    // The names differ, so that each call gets its own row in the totals, and all times are above
    // 1000 us, so that each is in the slow list too.
    for (int i = 0; i < 5; ++i)
        addCall(stats, 2, "function" + std::to_string(i), 2000 + i);
    // A limit of 2 gives 3 rows and -1 gives none, while 10 is cut to the 5 rows there are.
    const std::vector<LimitCase> cases = {
        {0, false, 1}, {0, true, 1}, {2, false, 3}, {2, true, 3}, {10, false, 5}, {-1, false, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << (c.pretty ? " pretty" : " plain"));
        EXPECT_EQ(rowsOf(stats.get(2, c.limit, c.pretty)), c.rows);
        EXPECT_EQ(rowsOf(stats.getSlow(2, c.limit, 0, c.pretty)), c.rows);
    }
}

TEST(StatsTables, TotalsComeLargestFirstInTheirPlainLayout)
{
    Stats stats;
    addCall(stats, 0, "small", 10, "first");
    addCall(stats, 0, "large", 500);
    addCall(stats, 0, "large", 700);
    const std::vector<std::string> lines = reportLines(stats.get(0, 5, false));
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> header = reportFields(lines[0]);
    ASSERT_EQ(header.size(), 6u);
    EXPECT_EQ(header[0], "Stats");
    EXPECT_EQ(header[1], "0");
    EXPECT_EQ(header[2], "5");
    // The sum over the whole table: 10 + 500 + 700.
    EXPECT_EQ(header[4], "1210");
    // Never cleared: the time counts from the process's start.
    EXPECT_LE(std::stoll(header[5]), std::stoll(header[3]));
    // The two calls of one name are merged: 500 + 700 = 1200. The description given to the other
    // function does not appear in the totals.
    EXPECT_EQ(lines[1], "large|2|1200");
    EXPECT_EQ(lines[2], "small|1|10");
}

TEST(StatsTables, OnlyCallsLongerThanOneMillisecondAreSlow)
{
    Stats stats;
    // The bound is strict: 1000 us counts in the totals only, 1001 us is slow as well.
    addCall(stats, 1, "exactly", 1000);
    addCall(stats, 1, "over", 1001, "why");
    const std::vector<std::string> totals = reportLines(stats.get(1, 5, false));
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[1], "over|1|1001");
    EXPECT_EQ(totals[2], "exactly|1|1000");
    const std::vector<std::string> slow = reportLines(stats.getSlow(1, 5, 0, false));
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_EQ(slow[1], "over|1001|why");
}

TEST(StatsTables, TheSlowListKeeps10001RecordsDroppingTheOldest)
{
    Stats stats;
    for (int i = 0; i < 10'002; ++i)
        addCall(stats, 3, "call" + std::to_string(i), 2000);
    // The limit is well above the number of calls, so any shortening is the list's own.
    const std::vector<std::string> lines = reportLines(stats.getSlow(3, 20'000, 0, false));
    ASSERT_EQ(lines.size(), 1u + 10'001u);
    // Newest first: of call0 to call10001, 10,002 in all, only call0 had to go, which leaves call1
    // at the end.
    EXPECT_EQ(lines[1], "call10001|2000|");
    EXPECT_EQ(lines.back(), "call1|2000|");
}

TEST(StatsTables, PrettyRowsCutLongNamesAndKeepTheColumnsInLine)
{
    Stats stats;
    const std::string name(50, 'n');
    for (int i = 0; i < 123; ++i)
        addCall(stats, 4, name, 3000, "desc");
    const std::vector<std::string> totals = reportLines(stats.get(4, 0, true));
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0], "Function                                     Calls Time (ms)  Time (%)   Cpu (%)");
    // The 50 characters of the name are cut to 45, and the count is padded to 5, so this piece is
    // 50 wide.
    EXPECT_EQ(totals[1].substr(0, 50), std::string(45, 'n') + "  123");
    // 123 calls of 3 ms make 369 ms, all of the table's time and thus 100 percent. The Cpu column
    // after it depends on real time and is left unchecked.
    EXPECT_EQ(totals[1].substr(50, 20), "       369       100");

    const std::vector<std::string> slow = reportLines(stats.getSlow(4, 0, 0, true));
    // A limit of 0 shows one of the 123 records, as the slow list does not merge calls of the same
    // name.
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_EQ(slow[0], "Function                                 Time (ms)   Extra description");
    EXPECT_EQ(slow[1], std::string(45, 'n') + "    3" + std::string(16, ' ') + "desc");
}

TEST(StatsTables, TheSlowListHonoursItsMinimumAndAlwaysHasItsHeader)
{
    Stats stats;
    addCall(stats, 5, "a", 1500);
    addCall(stats, 5, "b", 2000);
    addCall(stats, 5, "c", 2500);
    // The minimum of 2 ms is inclusive: b with exactly 2000 us stays and a with 1500 us drops out.
    const std::vector<std::string> lines = reportLines(stats.getSlow(5, 10, 2, false));
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> header = reportFields(lines[0]);
    ASSERT_EQ(header.size(), 5u);
    EXPECT_EQ(header[0], "Slow");
    EXPECT_EQ(header[1], "5");
    EXPECT_EQ(header[2], "10");
    EXPECT_EQ(header[3], "2");
    // Newest first.
    EXPECT_EQ(lines[1], "c|2500|");
    EXPECT_EQ(lines[2], "b|2000|");
    EXPECT_EQ(rowsOf(stats.getSlow(5, 10, 100, false)), 0u);
    EXPECT_EQ(reportLines(stats.getSlow(5, 10, 100, true)).size(), 1u);
}

TEST(StatsTables, EachClearKeepsWhatItDoesNotName)
{
    Stats stats;
    addCall(stats, 0, "f", 3000);
    addCall(stats, 1, "g", 3000);

    // clear: the totals go and the clock of the table restarts; the slow calls stay.
    const int64_t beforeClear = stdext::micros();
    stats.clear(0);
    EXPECT_EQ(stats.get(0, 5, false), "");
    EXPECT_EQ(rowsOf(stats.getSlow(0, 5, 0, false)), 1u);

    // clearSlow: the slow calls go, the totals stay.
    stats.clearSlow(1);
    EXPECT_EQ(rowsOf(stats.getSlow(1, 5, 0, false)), 0u);
    EXPECT_EQ(rowsOf(stats.get(1, 5, false)), 1u);

    // clearAll: everything of every table, but not when each table was last cleared.
    addCall(stats, 0, "f", 3000);
    stats.clearAll();
    EXPECT_EQ(stats.getSleepTime(), 0);
    EXPECT_EQ(stats.get(1, 5, false), "");
    EXPECT_EQ(rowsOf(stats.getSlow(0, 5, 0, false)), 0u);
    // An empty table gives an empty report, so there must be a call before the header can be read.
    addCall(stats, 0, "f", 10);
    const std::vector<std::string> header = reportFields(reportLines(stats.get(0, 5, false))[0]);
    // The table's age can be no more than the report's current time less the moment noted before
    // the clear. Had clearAll put the age back to counting from the process's start, it would
    // exceed this.
    EXPECT_LE(std::stoll(header[5]), std::stoll(header[3]) - beforeClear);
}

} // namespace
