// The protocol front end, driven line by line through string streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ucci.h"

using namespace tarvik;

namespace {

// The stream is declared before the engine, so it is constructed first and already exists when the
// engine is given it to write into.
struct Dialogue {
    std::ostringstream out;
    UcciEngine engine{out};

    // Sends the lines, waits for any search, returns every line written.
    std::vector<std::string> Send(std::initializer_list<std::string> lines) {
        for (const auto& l : lines) engine.HandleLine(l);
        engine.WaitForSearch();
        std::vector<std::string> result;
        // The output is split on newlines with getline, which drops each newline; a trailing
        // newline therefore adds no empty entry.
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) result.push_back(l);
        // Clearing the buffer makes each Send return only what its own lines produced, so the
        // later Send in the handshake test sees just "readyok".
        out.str("");
        return result;
    }
};

// rfind from position 0 can only match at the very start, so this is a prefix test; an empty
// prefix always matches.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(Ucci, HandshakeEndsWithUcciokAfterIdAndOptions) {
    Dialogue d;
    const auto lines = d.Send({"ucci"});
    // At least an "id name" line, one more id or option line, and "ucciok".
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "ucciok");
    EXPECT_TRUE(StartsWith(lines[0], "id name "));
    // Every line before the last must be an id or option line, in any order.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(StartsWith(lines[i], "id ") || StartsWith(lines[i], "option ")) << lines[i];
    EXPECT_EQ(d.Send({"isready"}), std::vector<std::string>{"readyok"});
}

TEST(Ucci, QuitSaysByeAndEndsTheLoop) {
    std::ostringstream out;
    UcciEngine engine(out);
    // The second isready must go unanswered: reading stops at quit, which is answered with "bye".
    std::istringstream in("isready\nquit\nisready\n");
    engine.Loop(in);
    EXPECT_EQ(out.str(), "readyok\nbye\n");
}

TEST(Ucci, MateInOneAnswersWithTheMatingMove) {
    Dialogue d;
    const auto lines = d.Send({"position fen 2ba1a3/9/4k4/9/9/9/9/3K1R3/7R1/9 w - - 0 1", "go nodes 10077696"});
    ASSERT_FALSE(lines.empty());
    // A large node budget still ends quickly here, and the answer is the one mating move.
    EXPECT_EQ(lines.back(), "bestmove h1e1");
    EXPECT_TRUE(StartsWith(lines.front(), "info depth 1 score "));
}

TEST(Ucci, IllegalMoveEndsTheMoveListThere) {
    Dialogue d;
    // c3c4 is red's pawn advance; "a0a5" then jumps over a pawn, so h9g7 is never played.
    const auto lines = d.Send({"position startpos moves c3c4 g6g5 a0a5 h9g7"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(StartsWith(lines[0], "info string illegal move a0a5")) << lines[0];
    // The two moves before the illegal one stay played, so red is to move again with two plies
    // made.
    EXPECT_EQ(d.engine.Position().PlyCount(), 2);
    EXPECT_EQ(d.engine.Position().SideToMove(), Red);
}

TEST(Ucci, PositionLinesInBothForms) {
    Dialogue d;
    // A well-formed position line writes nothing.
    EXPECT_TRUE(d.Send({"position startpos moves h2e2 h9g7"}).empty());
    EXPECT_EQ(d.engine.Position().PlyCount(), 2);
    // A fresh fen replaces the earlier moves, so the ply count starts again from 0.
    EXPECT_TRUE(d.Send({"position fen 4k4/9/9/9/9/9/9/9/9/3K5 b - - 0 1"}).empty());
    EXPECT_EQ(d.engine.Position().SideToMove(), Black);
    EXPECT_EQ(d.engine.Position().PlyCount(), 0);
}

TEST(Ucci, NoLegalMoveAnswersNobestmove) {
    Dialogue d;
    const auto lines = d.Send({"position fen 4k4/9/9/9/9/9/9/9/4r4/3K5 w - - 0 1", "go depth 3"});
    EXPECT_EQ(lines, std::vector<std::string>{"nobestmove"});
}

TEST(Ucci, GoPerftDividesAndEndsWithTheTotal) {
    Dialogue d;
    const auto lines = d.Send({"position startpos", "go perft 2"});
    // From the start position, 44 per-move lines plus the total line give the 45 lines.
    ASSERT_EQ(lines.size(), 45u);
    EXPECT_EQ(lines.back(), "Nodes searched: 1920");
    // Each divide line is a four-character coordinate move followed by ": " and its count.
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].substr(4, 2), ": ") << lines[i];
    // Depth 0 counts only the root position, so the total is 1.
    EXPECT_EQ(d.Send({"go perft 0"}), std::vector<std::string>{"Nodes searched: 1"});
}

TEST(Ucci, SameRequestsGiveTheSameLines) {
    auto run = [] {
        Dialogue d;
        auto lines = d.Send({"position startpos moves h2e2", "go nodes 50000"});
        for (auto& l : lines)  // the time field is the only thing allowed to differ
            if (auto t = l.find(" time "); t != std::string::npos) l.erase(t, l.find(" nodes ") - t);
        return lines;
    };
    EXPECT_EQ(run(), run());
}

TEST(Ucci, StopEndsAnInfiniteSearchWithABestMove) {
    Dialogue d;
    d.engine.HandleLine("position startpos");
    d.engine.HandleLine("go infinite");
    d.engine.HandleLine("isready");  // answered while searching
    d.engine.HandleLine("stop");
    // The output is read straight after stop, with no WaitForSearch, so the test needs the
    // bestmove already written by the time stop returns.
    const std::string text = d.out.str();
    EXPECT_NE(text.find("readyok\n"), std::string::npos);
    EXPECT_NE(text.find("bestmove "), std::string::npos);
}

TEST(Ucci, MalformedAndUnknownLinesAreReportedNotFatal) {
    Dialogue d;
    const std::vector<std::string> garbage = {
        "", "   ", "\r", "xyzzy", "position", "position fen", "position fen zzz moves h2e2", "position startpos moves",
        "position startpos moves h2e2 h2e2", "position startpos moves zz", "go depth", "go depth -3", "go nodes x",
        "go perft 99", "go perft", "setoption", "setoption hashsize 0", "setoption name Hash value 8",
        "setoption hashsize 99999999999999999999", std::string(5000, 'x'), "go depth 2 nodes", "bench 0 extra"};
    // Each line, however broken, must leave HandleLine returning true, so the engine keeps
    // reading.
    for (const auto& g : garbage) EXPECT_TRUE(d.engine.HandleLine(g)) << g;
    // Some of these lines may still start a search (for example "go depth 2 nodes"), so it is
    // waited for before the next dialogue.
    d.engine.WaitForSearch();
    // Still answering, on a sane position.
    const auto lines = d.Send({"position startpos", "isready"});
    EXPECT_EQ(lines.back(), "readyok");
}

TEST(Ucci, UnreadablePositionLeavesAnEmptyBoard) {
    Dialogue d;
    // The fen has only two ranks, so the board cannot be read; the go that follows then finds no
    // legal move.
    const auto lines = d.Send({"position fen rnbakabnr/9 w", "go depth 1"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(StartsWith(lines[0], "info string unreadable position"));
    EXPECT_EQ(lines[1], "nobestmove");
}

// Positions the rules library refuses because a king could be taken: the
// engine refuses them too rather than answer with the capture.
TEST(Ucci, PositionWithAKingToTakeIsRefused) {
    struct Case {
        const char* why;
        const char* fen;
    };
    const Case cases[] = {
        {"kings face each other", "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1"},
        {"black, not to move, in check", "3k5/9/9/9/9/9/9/9/9/3RK4 w - - 0 1"},
        {"red, not to move, in check", "5k3/9/9/9/9/9/9/9/9/r2K5 b - - 0 1"},
        {"placed king next to an advisor", "9/9/9/9/9/9/9/9/4A4/3k1K3 w - - 0 1"},
    };
    for (const Case& c : cases) {
        Dialogue d;
        const auto lines = d.Send({std::string("position fen ") + c.fen, "go nodes 10077696"});
        ASSERT_EQ(lines.size(), 2u) << c.why;
        EXPECT_TRUE(StartsWith(lines[0], "info string impossible position")) << c.why << ": " << lines[0];
        EXPECT_EQ(lines[1], "nobestmove") << c.why;
        // After the refusal the engine holds the empty board with red to move, not the refused
        // position.
        EXPECT_EQ(d.engine.Position().Fen(), "9/9/9/9/9/9/9/9/9/9 w - - 0 1") << c.why;
    }
}

TEST(Ucci, ParseLimitsReadsWhatItCanAndCutsTheRestToOnePly) {
    struct Case {
        const char* args;
        int depth;
        uint64_t nodes;
        int64_t timeMs;
        bool infinite;
        bool problem;
    };
    // By these rows, any problem forces depth to 1 and nodes to 0, while a well-formed time or
    // "infinite" is still kept; "depth 500" is clamped to MaxDepth without counting as a problem.
    const Case cases[] = {
        {"", 0, 0, 0, false, false},  // no limit at all: as deep as the search goes
        {"infinite", 0, 0, 0, true, false},
        {"depth 5", 5, 0, 0, false, false},
        {"depth 500", MaxDepth, 0, 0, false, false},
        {"nodes 10077696", 0, 10077696, 0, false, false},
        {"time 1500", 0, 0, 1500, false, false},
        {"depth 3 nodes 999 time 40", 3, 999, 40, false, false},
        {"ponder wtime 1000 btime 1000 movestogo 5 depth 4", 4, 0, 0, false, false},
        {"depth 0", 1, 0, 0, false, true},
        {"depth -2", 1, 0, 0, false, true},
        {"depth x", 1, 0, 0, false, true},
        {"depth", 1, 0, 0, false, true},
        {"nodes 0", 1, 0, 0, false, true},
        {"nodes -1", 1, 0, 0, false, true},
        {"nodes 99999999999999999999", 1, 0, 0, false, true},
        {"time 0", 1, 0, 0, false, true},
        {"time 1.5", 1, 0, 0, false, true},
        {"depth 9 nodes 0", 1, 0, 0, false, true},  // one bad limit cuts the others too
        {"nodes time 300", 1, 0, 300, false, true},   // a missing value does not swallow the next word
        {"depth x infinite", 1, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        // Only the parsed limits and the problem text are checked; an empty problem means the
        // arguments were accepted.
        const ParsedLimits parsed = ParseLimits(c.args);
        EXPECT_EQ(parsed.limits.depth, c.depth) << '"' << c.args << '"';
        EXPECT_EQ(parsed.limits.nodes, c.nodes) << '"' << c.args << '"';
        EXPECT_EQ(parsed.limits.timeMs, c.timeMs) << '"' << c.args << '"';
        EXPECT_EQ(parsed.limits.infinite, c.infinite) << '"' << c.args << '"';
        EXPECT_EQ(!parsed.problem.empty(), c.problem) << '"' << c.args << "\": " << parsed.problem;
    }
}

// The deepest iteration an answer reported, from its "info depth N" lines.
int DeepestInfo(const std::vector<std::string>& lines) {
    int deepest = 0;
    for (const std::string& l : lines)
        if (StartsWith(l, "info depth ")) deepest = std::max(deepest, std::stoi(l.substr(11)));
    return deepest;
}

// A limit that makes no sense still gets an answer, at once: a one-ply search
// rather than none at all (the client would wait for ever) or one without end.
TEST(Ucci, NonsenseLimitsAnswerAfterOnePly) {
    // Each go line has at least one bad, missing or overflowing value, including one where every
    // limit is bad at once.
    const char* goLines[] = {"go nodes 0", "go nodes -1", "go depth 0", "go depth x", "go time 0",
                             "go time -5", "go depth", "go nodes 99999999999999999999", "go depth 0 nodes 0 time 0"};
    for (const char* go : goLines) {
        Dialogue d;
        const auto lines = d.Send({"position startpos", go});
        ASSERT_GE(lines.size(), 2u) << go;
        // The problem is reported first as an info string, and the search still runs.
        EXPECT_TRUE(StartsWith(lines.front(), "info string ")) << go << ": " << lines.front();
        EXPECT_TRUE(StartsWith(lines.back(), "bestmove ")) << go << ": " << lines.back();
        // The deepest reported iteration must be exactly one ply: any deeper would show the bad
        // limit was read as no limit.
        EXPECT_EQ(DeepestInfo(lines), 1) << go;
        // Without a legal move the answer is still immediate.
        const auto none = d.Send({"position fen 4k4/9/9/9/9/9/9/9/4r4/3K5 w - - 0 1", go});
        ASSERT_FALSE(none.empty()) << go;
        EXPECT_EQ(none.back(), "nobestmove") << go;
    }
}

TEST(Ucci, ReadCommandLineKeepsAtMostTheLimit) {
    // A line of exactly MaxLineBytes bytes is still accepted; one byte more is refused.
    const std::string atLimit(MaxLineBytes, 'x');
    struct Case {
        const char* name;
        std::string input;
        // Each pair is the expected return value and the text left in the line afterwards; a final
        // read must then give End.
        std::vector<std::pair<LineRead, std::string>> reads;  // in order, then End
    };
    const Case cases[] = {
        {"empty input", "", {}},
        {"one line", "isready\n", {{LineRead::Line, "isready"}}},
        {"last line without newline", "ucci\nisready", {{LineRead::Line, "ucci"}, {LineRead::Line, "isready"}}},
        {"empty lines", "\n\n", {{LineRead::Line, ""}, {LineRead::Line, ""}}},
        {"carriage return kept for the parser", "stop\r\n", {{LineRead::Line, "stop\r"}}},
        {"exactly the limit", atLimit + "\nquit\n", {{LineRead::Line, atLimit}, {LineRead::Line, "quit"}}},
        {"one over the limit", atLimit + "y\nquit\n", {{LineRead::TooLong, ""}, {LineRead::Line, "quit"}}},
        {"far over the limit, no newline", std::string(3 * MaxLineBytes, 'z'), {{LineRead::TooLong, ""}}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        // The line starts non-empty, so the checks show that every read overwrites it and that End
        // leaves it empty.
        std::string line = "left over";
        for (const auto& [read, text] : c.reads) {
            EXPECT_EQ(ReadCommandLine(in, line), read) << c.name;
            EXPECT_EQ(line, text) << c.name;
        }
        EXPECT_EQ(ReadCommandLine(in, line), LineRead::End) << c.name;
        EXPECT_TRUE(line.empty()) << c.name;
    }
}

TEST(Ucci, OverlongLineIsRefusedAndTheLoopGoesOn) {
    std::ostringstream out;
    UcciEngine engine(out);
    // The overlong line mixes spaces with a command, and the loop must report it and then go on
    // answering the later lines up to quit.
    std::istringstream in("isready\n" + std::string(MaxLineBytes + 1, ' ') + "isready\nisready\nquit\n");
    engine.Loop(in);
    EXPECT_EQ(out.str(), "readyok\ninfo string line longer than " + std::to_string(MaxLineBytes) +
                             " bytes ignored\nreadyok\nbye\n");
}

}  // namespace
