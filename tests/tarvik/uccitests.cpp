// The protocol front end, driven line by line through string streams.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ucci.h"

using namespace tarvik;

namespace {

struct Dialogue {
    std::ostringstream out;
    UcciEngine engine{out};

    // Sends the lines, waits for any search, returns every line written.
    std::vector<std::string> Send(std::initializer_list<std::string> lines) {
        for (const auto& l : lines) engine.HandleLine(l);
        engine.WaitForSearch();
        std::vector<std::string> result;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) result.push_back(l);
        out.str("");
        return result;
    }
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(Ucci, HandshakeEndsWithUcciokAfterIdAndOptions) {
    Dialogue d;
    const auto lines = d.Send({"ucci"});
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "ucciok");
    EXPECT_TRUE(StartsWith(lines[0], "id name "));
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(StartsWith(lines[i], "id ") || StartsWith(lines[i], "option ")) << lines[i];
    EXPECT_EQ(d.Send({"isready"}), std::vector<std::string>{"readyok"});
}

TEST(Ucci, QuitSaysByeAndEndsTheLoop) {
    std::ostringstream out;
    UcciEngine engine(out);
    std::istringstream in("isready\nquit\nisready\n");
    engine.Loop(in);
    EXPECT_EQ(out.str(), "readyok\nbye\n");
}

TEST(Ucci, MateInOneAnswersWithTheMatingMove) {
    Dialogue d;
    const auto lines = d.Send({"position fen 2ba1a3/9/4k4/9/9/9/9/3K1R3/7R1/9 w - - 0 1", "go nodes 10077696"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "bestmove h1e1");
    EXPECT_TRUE(StartsWith(lines.front(), "info depth 1 score "));
}

TEST(Ucci, IllegalMoveEndsTheMoveListThere) {
    Dialogue d;
    // c3c4 is red's pawn advance; "a0a5" then jumps over a pawn, so h9g7 is never played.
    const auto lines = d.Send({"position startpos moves c3c4 g6g5 a0a5 h9g7"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(StartsWith(lines[0], "info string illegal move a0a5")) << lines[0];
    EXPECT_EQ(d.engine.Position().PlyCount(), 2);
    EXPECT_EQ(d.engine.Position().SideToMove(), Red);
}

TEST(Ucci, PositionLinesInBothForms) {
    Dialogue d;
    EXPECT_TRUE(d.Send({"position startpos moves h2e2 h9g7"}).empty());
    EXPECT_EQ(d.engine.Position().PlyCount(), 2);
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
    ASSERT_EQ(lines.size(), 45u);
    EXPECT_EQ(lines.back(), "Nodes searched: 1920");
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].substr(4, 2), ": ") << lines[i];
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
    for (const auto& g : garbage) EXPECT_TRUE(d.engine.HandleLine(g)) << g;
    d.engine.WaitForSearch();
    // Still answering, on a sane position.
    const auto lines = d.Send({"position startpos", "isready"});
    EXPECT_EQ(lines.back(), "readyok");
}

TEST(Ucci, UnreadablePositionLeavesAnEmptyBoard) {
    Dialogue d;
    const auto lines = d.Send({"position fen rnbakabnr/9 w", "go depth 1"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(StartsWith(lines[0], "info string unreadable position"));
    EXPECT_EQ(lines[1], "nobestmove");
}

}  // namespace
