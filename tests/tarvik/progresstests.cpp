// The search's sign of life: reports between iterations, driven by a clock
// the test moves itself, so no test here depends on how fast the machine is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"
#include "search.h"

using namespace tarvik;

namespace {

// A clock that moves on by a fixed step every time it is read.
struct SteppingClock {
    int64_t now = 0;
    int64_t step = 0;
    Clock AsClock() {
        return [this] { return now += step; };
    }
};

struct ProgressCase {
    const char* name;
    const char* fen;
    uint64_t nodes;
    int64_t stepMs;  // fake time per clock reading (one reading every 1024 nodes)
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class Progress : public ::testing::TestWithParam<ProgressCase> {};

const ProgressCase ProgressCases[] = {
    {"StartPosition", StartFen, 300000, 50},
    {"MiddleGame", "r2akab1r/9/1cn1b1nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w - - 0 1", 300000, 50},
    {"SlowClock", "2bakab2/9/2n1c1n2/p1p3p1p/4p4/2P6/P3P1P1P/2N1C1N2/4A4/2BAK1B2 b - - 0 1", 600000, 7},
    {"ClockJumpsPastTheInterval", "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1", 200000,
     2500},
};

TEST_P(Progress, ReportsAtLeastOnceAnIntervalWithoutChangingTheSearch) {
    const ProgressCase& c = GetParam();
    Board board;
    ASSERT_TRUE(board.SetFen(c.fen));
    SearchLimits limits;
    limits.nodes = c.nodes;

    Search plain;
    const SearchResult expected = plain.Run(board, limits);

    SteppingClock fake{0, c.stepMs};
    Search watched;
    watched.SetClock(fake.AsClock());
    std::vector<SearchInfo> infos;
    const SearchResult result = watched.Run(board, limits, [&](const SearchInfo& i) { infos.push_back(i); });

    EXPECT_EQ(result.best, expected.best);
    EXPECT_EQ(result.nodes, expected.nodes);
    EXPECT_EQ(result.depth, expected.depth);

    int progress = 0, lastFinishedDepth = 0, lastFinishedScore = 0;
    int64_t previousMs = 0;
    uint64_t previousNodes = 0;
    for (const SearchInfo& i : infos) {
        // The search reads the clock at least once every 1024 nodes, so a
        // report is never more than one step later than the interval asks.
        EXPECT_LE(i.timeMs - previousMs, ProgressIntervalMs + c.stepMs) << "at " << i.nodes << " nodes";
        EXPECT_GE(i.nodes, previousNodes);
        EXPECT_FALSE(i.pv.empty());
        if (i.kind == InfoKind::Progress) {
            ++progress;
            EXPECT_GE(i.timeMs - previousMs, ProgressIntervalMs) << "reported early, at " << i.nodes << " nodes";
            EXPECT_EQ(i.depth, lastFinishedDepth + 1) << "a report names the depth being searched";
            EXPECT_EQ(i.score, lastFinishedScore) << "a report carries the last finished score";
        } else {
            lastFinishedDepth = i.depth;
            lastFinishedScore = i.score;
        }
        previousMs = i.timeMs;
        previousNodes = i.nodes;
    }
    EXPECT_GE(progress, 1);
    // Nor is the stretch after the last report, up to the end, any longer
    // (the first reading marked the start).
    EXPECT_LT(fake.now - c.stepMs - previousMs, ProgressIntervalMs);
}

INSTANTIATE_TEST_SUITE_P(Positions, Progress, ::testing::ValuesIn(ProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Progress, NoReportsWithoutACallback) {
    int readings = 0;
    Search search;
    search.SetClock([&] { return static_cast<int64_t>(++readings) * 1000; });
    SearchLimits limits;
    limits.nodes = 50000;
    Board board;
    board.SetFen(StartFen);
    search.Run(board, limits);
    EXPECT_LE(readings, 1) << "a search with neither a time limit nor a listener need not read the clock";
}

TEST(Progress, TimeLimitIsMeasuredOnTheSearchClock) {
    struct Case {
        const char* name;
        int64_t timeMs;
        int64_t stepMs;
    };
    const Case cases[] = {{"hundred readings", 1000, 10}, {"ten readings", 500, 50}, {"first reading", 100, 100}};
    for (const Case& c : cases) {
        Board board;
        board.SetFen(StartFen);
        SearchLimits limits;
        limits.timeMs = c.timeMs;
        auto run = [&] {
            SteppingClock fake{0, c.stepMs};
            Search search;
            search.SetClock(fake.AsClock());
            return search.Run(board, limits);
        };
        const SearchResult first = run();
        const SearchResult again = run();
        EXPECT_NE(first.best, 0) << c.name;
        EXPECT_LE(first.nodes, static_cast<uint64_t>(c.timeMs / c.stepMs) * 1024 + 1) << c.name;
        EXPECT_EQ(first.nodes, again.nodes) << c.name << ": the same clock gives the same search";
        EXPECT_EQ(first.best, again.best) << c.name;
    }
}

}  // namespace
