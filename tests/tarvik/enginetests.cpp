// The Engine without any protocol: setting up positions from outside text,
// running, stopping and waiting for searches; and the free functions the
// front end prints with.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine.h"
#include "ucci.h"

using namespace tarvik;

namespace {

// Each row sets a fresh engine from a text and a move list, then checks the status, the refused
// move, how many moves were played and, where given, the resulting text. For example, in the
// illegal-move row c3c4 and g6g5 are played, a0a5 is refused, and h9g7 after it is never tried,
// giving 2 plies and refusedMove "a0a5".
TEST(Engine, SetPositionSaysWhatItMadeOfTheText) {
    struct Case {
        const char* name;
        const char* fen;
        std::vector<std::string> moves;
        PositionStatus status;
        std::string refusedMove;
        // Counts only the moves before a refused one, so a refused move and everything after it
        // add nothing.
        int plies;  // moves played afterwards
        const char* resultFen;  // nullptr: not checked
    };
    // A board with no pieces and red to move: the rows whose text is refused expect the engine to
    // hold this, with none of their moves played.
    const std::string empty = "9/9/9/9/9/9/9/9/9/9 w - - 0 1";
    const Case cases[] = {
        {"start position", StartFen, {}, PositionStatus::Ok, "", 0, nullptr},
        {"start position and two moves", StartFen, {"h2e2", "h9g7"}, PositionStatus::Ok, "", 2, nullptr},
        {"black to move", "4k4/9/9/9/9/9/9/9/9/3K5 b - - 0 1", {}, PositionStatus::Ok, "", 0,
         "4k4/9/9/9/9/9/9/9/9/3K5 b - - 0 1"},
        {"unreadable", "rnbakabnr/9 w", {}, PositionStatus::Unreadable, "", 0, empty.c_str()},
        {"empty text", "", {"h2e2"}, PositionStatus::Unreadable, "", 0, empty.c_str()},
        {"kings face each other", "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", {}, PositionStatus::KingExposed, "", 0,
         empty.c_str()},
        {"illegal move keeps the moves before it", StartFen, {"c3c4", "g6g5", "a0a5", "h9g7"},
         PositionStatus::IllegalMove, "a0a5", 2, nullptr},
        {"move text that is no move", StartFen, {"h2e2", "zz"}, PositionStatus::IllegalMove, "zz", 1, nullptr},
        {"the opponent's piece", StartFen, {"h7e7"}, PositionStatus::IllegalMove, "h7e7", 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new engine per row, so a position left by an earlier row cannot leak into the next
        // one.
        Engine engine;
        const PositionResult r = engine.SetPosition(c.fen, c.moves);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.refusedMove, c.refusedMove) << c.name;
        EXPECT_EQ(engine.Position().PlyCount(), c.plies) << c.name;
        if (c.resultFen) {
            EXPECT_EQ(engine.Position().Fen(), c.resultFen) << c.name;
        }
    }
}

// Whether a search ends by its own limit or by Stop, the move callback must fire exactly once, and
// with 0 when the side to move has no legal move.
TEST(Engine, EverySearchAnswersExactlyOnce) {
    struct Case {
        const char* name;
        const char* fen;
        SearchLimits limits;
        bool stop;      // Stop() right after Go()
        bool expectMove;
    };
    SearchLimits infinite;
    infinite.infinite = true;
    SearchLimits depth3;
    depth3.depth = 3;
    SearchLimits nodes;
    nodes.nodes = 20000;
    const Case cases[] = {
        {"depth limit", StartFen, depth3, false, true},
        {"node limit", StartFen, nodes, false, true},
        {"infinite, stopped", StartFen, infinite, true, true},
        {"proven mate, infinite, stopped", "2ba1a3/9/4k4/9/9/9/9/3K1R3/7R1/9 w - - 0 1", infinite, true, true},
        {"no legal move", "4k4/9/9/9/9/9/9/9/4r4/3K5 w - - 0 1", depth3, false, false},
        {"no legal move, infinite, stopped", "4k4/9/9/9/9/9/9/9/4r4/3K5 w - - 0 1", infinite, true, false},
    };
    for (const Case& c : cases) {
        Engine engine;
        ASSERT_EQ(engine.SetPosition(c.fen, {}).status, PositionStatus::Ok) << c.name;
        // Atomic, so the callbacks and the checks below do not race if the callbacks run on
        // another thread.
        std::atomic<int> answers{0}, infos{0};
        // Starts at 0, which the check below treats as "no move was given".
        std::atomic<Move> best{0};
        engine.Go(
            c.limits, [&](const SearchInfo&) { ++infos; },
            [&](Move m) {
                best = m;
                ++answers;
            });
        // Infinite rows end only through this Stop; the checks after Wait need the answer to have
        // been delivered by the time Wait returns.
        if (c.stop) engine.Stop();
        engine.Wait();
        EXPECT_EQ(answers, 1) << c.name;
        EXPECT_EQ(best != 0, c.expectMove) << c.name;
        if (c.expectMove) {
            // Progress reports are required only when a move is expected; a position with no legal
            // move may report nothing.
            EXPECT_GE(infos, 1) << c.name;
        }
    }
}

TEST(Engine, AStoppedEngineSearchesAgain) {
    Engine engine;
    SearchLimits infinite;
    infinite.infinite = true;
    // Empty callbacks: this search exists only to be stopped.
    engine.Go(infinite, {}, {});
    engine.Stop();
    engine.Wait();
    SearchLimits depth2;
    depth2.depth = 2;
    int depthReached = 0;
    // Holds the depth of the last report, so it reaches 2 only if a stop left over from the first
    // search does not cut this one short.
    engine.Go(depth2, [&](const SearchInfo& i) { depthReached = i.depth; }, {});
    engine.Wait();
    EXPECT_EQ(depthReached, 2) << "a stop must not carry over into the next search";
}

// The aggregate lists nodes before time, but the printed line puts time before nodes; both info
// kinds print alike, a mate score prints as a plain number, and an empty line still ends in "pv".
TEST(Ucci, FormatInfoPrintsEveryField) {
    struct Case {
        const char* name;
        SearchInfo info;
        const char* line;
    };
    const Case cases[] = {
        {"iteration", {InfoKind::Iteration, 3, 25, 4100, 12, {TextToMove("h2e2"), TextToMove("h9g7")}},
         "info depth 3 score 25 time 12 nodes 4100 pv h2e2 h9g7"},
        {"progress looks the same", {InfoKind::Progress, 12, -40, 10077696, 2001, {TextToMove("b0c2")}},
         "info depth 12 score -40 time 2001 nodes 10077696 pv b0c2"},
        {"mate score", {InfoKind::Iteration, 1, MateScore - 1, 45, 0, {TextToMove("h1e1")}},
         "info depth 1 score 29999 time 0 nodes 45 pv h1e1"},
        {"no line", {InfoKind::Iteration, 1, 0, 0, 0, {}}, "info depth 1 score 0 time 0 nodes 0 pv"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatInfo(c.info), c.line) << c.name;
}

}  // namespace
