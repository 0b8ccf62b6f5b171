// The shared coordinates: squares of the 16 x 16 grid, move packing, the
// coordinate text both ways (strict on what it reads) and the hash mixer.
#include <xiangqi/coords.h>

#include <gtest/gtest.h>

#include <string>

using namespace xiangqi;

namespace {

// Usable where constants are needed, as the tables of the libraries use them.
static_assert(PackMove(170, 167) == 170 + 256 * 167);
static_assert(CoordToMove("h2e2") == PackMove(170, 167));
static_assert(MoveToCoord(PackMove(51, 203)) == CoordText{'a', '9', 'i', '0'});

TEST(Squares, BoardIsNineFilesByTenRanksInsideTheGrid)
{
    int onBoard = 0;
    for (int sq = -16; sq < 272; ++sq)
        onBoard += IsOnBoard(sq);
    EXPECT_EQ(onBoard, 90);
    struct Case {
        int sq;
        bool on;
        int file, rank;  // x and y on the grid
    };
    const Case cases[] = {
        {51, true, 3, 3},      // a9, black's left corner
        {203, true, 11, 12},   // i0, red's right corner
        {199, true, 7, 12},    // e0, red king's start
        {50, false, 2, 3},     // left of a9
        {204, false, 12, 12},  // right of i0
        {35, false, 3, 2},     // above a9
        {219, false, 11, 13},  // below i0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOnBoard(c.sq), c.on) << c.sq;
        EXPECT_EQ(FileOf(c.sq), c.file) << c.sq;
        EXPECT_EQ(RankOf(c.sq), c.rank) << c.sq;
        EXPECT_EQ(MakeSquare(c.file, c.rank), c.sq) << c.sq;
    }
}

TEST(Moves, PackingKeepsSourceAndDestination)
{
    for (int src : {51, 117, 203})
        for (int dst : {52, 167, 202}) {
            const Move m = PackMove(src, dst);
            EXPECT_EQ(MoveSrc(m), src);
            EXPECT_EQ(MoveDst(m), dst);
        }
    // Bits above a move's 16 (a record keeps its own there) do not leak in.
    EXPECT_EQ(MoveDst(PackMove(170, 167) | 0x12340000u), 167);
}

TEST(Coordinates, TextRoundTripsForATableOfMoves)
{
    struct Case {
        const char* text;
        int src, dst;
    };
    const Case cases[] = {
        {"h2e2", 170, 167},  // cannon to the centre
        {"h9g7", 58, 89},    // black horse out
        {"a9i0", 51, 203},   // corner to corner
        {"i0a9", 203, 51},
        {"e0e1", 199, 183},  // king up
        {"e9e8", 55, 71},
        {"a0a0", 195, 195},  // no move in play, but a well-formed text
    };
    for (const Case& c : cases) {
        const Move m = PackMove(c.src, c.dst);
        EXPECT_EQ(CoordToMove(c.text), m) << c.text;
        EXPECT_EQ(CoordString(m), c.text);
        const CoordText text = MoveToCoord(m);
        EXPECT_EQ(std::string(text.begin(), text.end()), c.text);
    }
}

TEST(Coordinates, ReadingIsStrict)
{
    const char* refused[] = {
        "", "z", "h2e", "a9i",
        "AAAA", "H2E2", "h2eA",  // upper case
        "j0a0", "a0j0", "`0a0",  // files beyond a..i
        "a:a0", "a0a/",          // ranks beyond 0..9
        "h2e2x", "h2e23", "h2e2-",
        " h2e2",                 // the move must come first
    };
    for (const char* text : refused)
        EXPECT_EQ(CoordToMove(text), NoMove) << '"' << text << '"';
    // A blank after the four ends the move: the rest of a protocol line.
    for (const char* text : {"h2e2 ponder", "h2e2\r", "h2e2\n", "h2e2\tx", "h2e2 "})
        EXPECT_EQ(CoordToMove(text), PackMove(170, 167)) << '"' << text << '"';
}

TEST(Coordinates, WhatIsNoMoveReadsFourZeros)
{
    const Move notMoves[] = {NoMove, PackMove(0x10, 0x20), PackMove(170, 0xFF), PackMove(50, 167),
                             PackMove(170, 167) | 0x10000u};
    for (Move m : notMoves)
        EXPECT_EQ(CoordString(m), "0000") << m;
}

TEST(Hash, MixIsSplitmix64)
{
    // The first two numbers of splitmix64 seeded with 0, stepping by the gamma.
    EXPECT_EQ(Mix(0), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(Mix(GoldenGamma), 0x6E789E6AA1B965F4ull);
}

}  // namespace
