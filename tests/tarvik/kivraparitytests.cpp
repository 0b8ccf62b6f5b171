// The engine keeps its own faster board; these tests hold it to the rules
// library through the library's C interface: the same perft counts per root
// move, and along random games the same legal moves and the same verdicts
// (check, capture, no move, repetition, draw rule) after every move, and on
// the shared table of repetition cycles the same verdicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board.h"
#include "kivra.h"
#include "perft.h"
#include "repetitioncases.h"
#include "search.h"

using namespace tarvik;

namespace {

// Every move shape any piece could have from its square: whole file and rank,
// horse jumps, one and two diagonal steps. A superset of the legal moves that
// does not rely on the engine's generator.
std::vector<int32_t> CandidateMoves(const KivraPos& pos) {
    static constexpr int Jumps[] = {-33, -31, -18, -14, 14, 18, 31, 33, -17, -15, 15, 17, -34, -30, 30, 34};
    std::vector<int32_t> out;
    const int own = 16 * (pos.side + 1);
    for (int from = 0; from < 256; ++from) {
        if (!(pos.squares[from] & own)) continue;
        for (int to = 0; to < 256; ++to) {
            if (!OnBoard(to) || to == from) continue;
            const bool line = FileOf(to) == FileOf(from) || RankRowOf(to) == RankRowOf(from);
            const bool jump = std::find(std::begin(Jumps), std::end(Jumps), to - from) != std::end(Jumps);
            if (line || jump) out.push_back(from + 256 * to);
        }
    }
    return out;
}

std::set<int32_t> KivraLegal(KivraPos& pos) {
    std::set<int32_t> legal;
    for (int32_t m : CandidateMoves(pos)) {
        int32_t status = 0;
        if (KivraTryMove(&pos, &status, m)) {
            legal.insert(m);
            KivraUndoMove(&pos);
        }
    }
    return legal;
}

uint64_t KivraPerft(KivraPos& pos, int depth) {
    if (depth == 0) return 1;
    uint64_t n = 0;
    for (int32_t m : CandidateMoves(pos)) {
        int32_t status = 0;
        if (!KivraTryMove(&pos, &status, m)) continue;
        n += KivraPerft(pos, depth - 1);
        KivraUndoMove(&pos);
    }
    return n;
}

// A fixed-seed generator, so that every run plays the same games.
auto RandomNumbers(uint64_t seed) {
    return [seed]() mutable {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(seed >> 33);
    };
}

struct ParityCase {
    const char* name;
    const char* fen;
    int depth;
};

// A row prints as its name, in failure messages as in the test list.
void PrintTo(const ParityCase& c, std::ostream* os) { *os << c.name; }

class PerftParity : public ::testing::TestWithParam<ParityCase> {};

TEST_P(PerftParity, DivideEqualsTheRulesLibrary) {
    auto pos = std::make_unique<KivraPos>();
    KivraInit(0);
    KivraFen2Board(pos.get(), GetParam().fen);
    Board board;
    ASSERT_TRUE(board.SetFen(GetParam().fen));
    const auto divide = PerftDivide(board, GetParam().depth);
    std::set<int32_t> mine;
    for (const auto& [move, count] : divide) {
        mine.insert(move);
        int32_t status = 0;
        ASSERT_TRUE(KivraTryMove(pos.get(), &status, move)) << MoveToText(move);
        EXPECT_EQ(KivraPerft(*pos, GetParam().depth - 1), count) << MoveToText(move);
        KivraUndoMove(pos.get());
    }
    EXPECT_EQ(KivraLegal(*pos), mine);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PerftParity,
    ::testing::Values(
        ParityCase{"Start", StartFen, 3},
        ParityCase{"Middlegame", "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1", 3},
        ParityCase{"BlackToMove", "2bakab2/9/2n1c1n2/p1p3p1p/4p4/2P6/P3P1P1P/2N1C1N2/4A4/2BAK1B2 b - - 0 1", 3},
        ParityCase{"CannonCheck", "4k4/9/9/9/4c4/9/9/9/4P4/4K4 w - - 0 1", 4},
        ParityCase{"FacingKings", "4k4/9/9/9/9/9/9/9/4N4/4K4 w - - 0 1", 4},
        ParityCase{"CrossedPawnsAndHorses", "3aka3/2P6/2N6/9/9/9/9/9/9/5K3 w - - 0 1", 4},
        ParityCase{"RookAndHorseAttack", "3aRab1N/3k5/9/9/9/5p3/9/9/9/N3K4 w - - 0 1", 3},
        ParityCase{"BlockedElephantEyes", "3ak1b2/4a4/4b4/9/9/9/9/4B4/4A4/2BAK4 w - - 0 1", 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine reads exactly the positions the library reads: otherwise the
// trainer could set up a position the engine answers by taking a king.
TEST(FenParity, SameVerdictOnATableOfTexts) {
    const char* texts[] = {
        StartFen,
        "rheakaehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR r",
        "  3k5/9/9/9/9/9/9/9/9/4K4 b - - 12 40\r\n",
        "3k5/9/9/9/9/9/9/9/9/4K4\tw",
        "3k32/9/9/9/9/9/9/9/9/4K4 w",
        "9/9/9/9/9/9/9/9/9/9 w",
        "A7B/9/9/9/PPPPP4/9/9/9/9/4k4 b",
        "",
        "3k5/9/9/9/9/9/9/9/9/4K4",
        "3k5/9/9/9/9/9/9/9/9/4K4 ",
        "3k5/9/9/9/9/9/9/9/9/4K4 x",
        "3k5/9/9/9/9/9/9/9/9/4K4 wb",
        "3k5/9/9/9/9/9/9/9/9/4K4 W",
        "3k5/9/9/9/9/9/9/9/9/4K4 B",
        "3k5/9/9/9/9/9/9/9/4K4 w",
        "3k5/9/9/9/9/9/9/9/9/4K4/ w",
        "3k5/9/9/9/9/9/9/9/9/4K14 w",
        "3k5/9/9/9/9/9/9/9/9/4K0 w",
        "3k5/9/9/9/9/9/9/9/9/4K3\xE5 w",
        "3k5/9/9/9/9/9/9/9/9/3KK4 w",
        "3k5/9/9/9/9/9/9/9/9/BEB1K4 w",
        "3k5/9/9/9/9/9/pppppp3/9/9/4K4 w",
        "4k4/9/9/9/9/9/9/9/9/4K4 w",
        "4k4/9/9/9/9/9/9/9/4N4/4K4 w",
        "3k5/9/9/9/9/9/9/9/9/3RK4 w",
        "5k3/9/9/9/9/9/9/9/9/r2K5 b",
        "5k3/9/9/9/9/9/9/9/9/r2K5 w",
        "9/9/9/9/9/9/9/9/4A4/3k1K3 w",
        "9/9/9/9/9/9/9/4k4/9/2BK5 w",
        "9/9/9/9/9/9/9/9/9/3kK4 w",
    };
    auto pos = std::make_unique<KivraPos>();
    KivraInit(0);
    for (const char* text : texts) {
        Board board;
        EXPECT_EQ(KivraFen2Board(pos.get(), text) != 0, board.SetFen(text)) << '"' << text << '"';
    }
}

// Pieces anywhere, kings too, either side to move: many such placements leave
// a king to be taken in ways no game reaches (an advisor beside a king that
// has wandered into the other palace), and both readers must see each one.
TEST(FenParity, SameVerdictOnRandomPlacements) {
    static constexpr char Letters[] = "kaabbnnrrccppppp";
    auto next = RandomNumbers(777);
    auto pos = std::make_unique<KivraPos>();
    KivraInit(0);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        char grid[10][9] = {};
        for (int side = 0; side < 2; ++side)
            for (const char* l = Letters; *l; ++l) {
                if (*l != 'k' && next() % 3 != 0) continue;
                const int rank = static_cast<int>(next() % 10), file = static_cast<int>(next() % 9);
                if (grid[rank][file] == 0) grid[rank][file] = side == 0 ? static_cast<char>(*l - 32) : *l;
            }
        std::string fen;
        for (int rank = 0; rank < 10; ++rank) {
            int empty = 0;
            for (int file = 0; file < 9; ++file) {
                if (grid[rank][file] == 0) {
                    ++empty;
                    continue;
                }
                if (empty) fen += static_cast<char>('0' + empty);
                empty = 0;
                fen += grid[rank][file];
            }
            if (empty) fen += static_cast<char>('0' + empty);
            if (rank < 9) fen += '/';
        }
        fen += next() % 2 ? " w" : " b";
        Board board;
        const bool mine = board.SetFen(fen);
        ASSERT_EQ(KivraFen2Board(pos.get(), fen.c_str()) != 0, mine) << fen;
        (mine ? accepted : refused)++;
    }
    // Both answers must really occur for the comparison to mean anything.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused, 500);
}

// Random games from several starts: after every move both boards must agree
// on the legal moves and on every verdict the trainer reads.
TEST(RandomGames, SameMovesAndVerdictsAsTheRulesLibrary) {
    const char* starts[] = {StartFen, "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1",
                            "3k3R1/9/9/9/9/9/9/9/9/4K4 b", "3aka3/2P6/2N6/9/9/9/9/9/9/5K3 w - - 0 1"};
    auto next = RandomNumbers(12345);
    auto pos = std::make_unique<KivraPos>();
    KivraInit(0);
    int compared = 0, repetitionDraws = 0;
    for (int game = 0; game < 40; ++game) {
        const char* fen = starts[game % 4];
        KivraFen2Board(pos.get(), fen);
        Board board;
        ASSERT_TRUE(board.SetFen(fen));
        std::vector<Move> history;
        for (int ply = 0; ply < 110; ++ply) {
            std::set<int32_t> mine;
            MoveList list;
            board.GenerateLegal(list);
            for (Move m : list)
                if (board.FullyLegal(m)) mine.insert(m);
            ASSERT_EQ(KivraLegal(*pos), mine) << "game " << game << " ply " << ply << " " << board.Fen();
            ++compared;
            if (mine.empty()) break;
            auto it = mine.begin();
            std::advance(it, next() % mine.size());
            Move m = static_cast<Move>(*it);
            // Often step back to where the piece came from two plies ago, so
            // that repetitions, refused perpetual checks and draws really occur.
            if (!history.empty() && history.size() >= 2 && next() % 2 == 0) {
                const Move earlier = history[history.size() - 2];
                const Move back = PackMove(MoveDst(earlier), MoveSrc(earlier));
                if (mine.count(back)) m = back;
            }
            history.push_back(m);
            int32_t status = 0;
            ASSERT_TRUE(KivraTryMove(pos.get(), &status, m));
            board.MakeMove(m);
            const std::string where = "game " + std::to_string(game) + " after " + MoveToText(m);
            EXPECT_EQ((status & KIVRA_CAPTURE) != 0, board.LastCaptured() != NoPiece) << where;
            EXPECT_EQ((status & KIVRA_CHECK) != 0, board.InCheck()) << where;
            EXPECT_EQ((status & KIVRA_NO_MOVES) != 0,
                      Search::RootMoves(board).empty() || board.RepetitionState() == Repetition::SideToMoveLoses)
                << where;
            EXPECT_EQ((status & KIVRA_REPETITION) != 0, board.RepetitionState() == Repetition::Draw) << where;
            repetitionDraws += (status & KIVRA_REPETITION) != 0;
            EXPECT_EQ((status & KIVRA_DRAW_RULE) != 0, board.DrawByRule()) << where;
        }
    }
    EXPECT_GT(compared, 1000);
    // The games must have reached the rule they are meant to compare.
    EXPECT_GT(repetitionDraws, 0);
}

// Random games seldom check four times in a row, so the perpetual-check
// refusal gets a game of its own: red's rook chases the king round a cycle.
TEST(ScriptedGames, BothRefuseTheThirdPerpetualCheck) {
    const char* fen = "3k3R1/9/9/9/9/9/9/9/9/4K4 b";
    auto pos = std::make_unique<KivraPos>();
    KivraInit(0);
    KivraFen2Board(pos.get(), fen);
    Board board;
    ASSERT_TRUE(board.SetFen(fen));
    for (const char* text : {"d9d8", "h9h8", "d8d9", "h8h9", "d9d8", "h9h8", "d8d9"}) {
        const Move m = TextToMove(text);
        int32_t status = 0;
        ASSERT_TRUE(KivraTryMove(pos.get(), &status, m)) << text;
        ASSERT_TRUE(board.FullyLegal(m)) << text;
        board.MakeMove(m);
    }
    int32_t status = 0;
    EXPECT_FALSE(KivraTryMove(pos.get(), &status, TextToMove("h8h9")));
    EXPECT_NE(status & KIVRA_FORBIDDEN, 0);
    EXPECT_FALSE(board.FullyLegal(TextToMove("h8h9")));
    EXPECT_EQ(KivraLegal(*pos), [&] {
        std::set<int32_t> mine;
        for (Move m : Search::RootMoves(board)) mine.insert(m);
        return mine;
    }());
}

// The repetition table: the rules library's statuses through KivraTryMove and
// the engine board's verdicts, move by move on the same line.
class RepetitionParity : public ::testing::TestWithParam<RepetitionCase> {};

constexpr int32_t VerdictBits = KIVRA_NO_MOVES | KIVRA_REPETITION | KIVRA_FORBIDDEN;

TEST_P(RepetitionParity, SameVerdictsAsTheEngineBoard) {
    const RepetitionCase& c = GetParam();
    auto pos = std::make_unique<KivraPos>();
    KivraInit(0);
    ASSERT_EQ(KivraFen2Board(pos.get(), c.fen), 1);
    Board board;
    ASSERT_TRUE(board.SetFen(c.fen));
    for (const std::string& text : LineMoves(c.line)) {
        const Move m = TextToMove(text);
        int32_t status = 0;
        ASSERT_EQ(KivraTryMove(pos.get(), &status, m), 1) << text;
        EXPECT_EQ(status & VerdictBits, 0) << text;
        ASSERT_TRUE(board.FullyLegal(m)) << text;
        board.MakeMove(m);
        EXPECT_EQ((status & KIVRA_CHECK) != 0, board.InCheck()) << text;
    }
    ASSERT_EQ(board.Fen().rfind(std::string(c.reached) + " ", 0), 0u) << board.Fen();
    // The library's record holds the same board: every square's colour agrees.
    EXPECT_EQ(pos->side, int32_t(board.SideToMove()));
    for (int sq = 0; sq < 256; ++sq) {
        const int kivraColour = pos->squares[sq] == 0 ? -1 : (pos->squares[sq] & 16) ? 0 : 1;
        const int engineColour = !OnBoard(sq) || board.At(sq) == NoPiece ? -1 : int(ColorOf(board.At(sq)));
        EXPECT_EQ(kivraColour, engineColour) << "square " << sq;
    }

    const Move last = TextToMove(c.last);
    int32_t status = 0;
    const int32_t made = KivraTryMove(pos.get(), &status, last);
    board.MakeMove(last);
    const Repetition engine = board.RepetitionState();
    switch (c.verdict) {
    case CycleVerdict::LastMoveRefused:
        EXPECT_EQ(made, 0);
        EXPECT_EQ(status, KIVRA_FORBIDDEN);
        EXPECT_EQ(engine, Repetition::Forbidden);
        break;
    case CycleVerdict::SideToMoveLoses:
        EXPECT_EQ(made, 1);
        EXPECT_EQ(status & VerdictBits, KIVRA_NO_MOVES);
        EXPECT_EQ(engine, Repetition::SideToMoveLoses);
        break;
    case CycleVerdict::Draw:
        EXPECT_EQ(made, 1);
        EXPECT_EQ(status & VerdictBits, KIVRA_REPETITION);
        EXPECT_EQ(engine, Repetition::Draw);
        break;
    }
    if (made) {
        EXPECT_EQ((status & KIVRA_CHECK) != 0, board.InCheck());
    }
}

std::string RepetitionCaseName(const ::testing::TestParamInfo<RepetitionCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cycles, RepetitionParity, ::testing::ValuesIn(RepetitionCases), RepetitionCaseName);

}  // namespace
