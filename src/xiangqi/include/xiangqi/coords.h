// Squares, moves and their coordinate text, shared by the rules library, the
// engine, the tools and the trainer so that a move crosses every boundary as
// the same number and the same four characters.
//
// A square is 16 * y + x on a 16 x 16 grid: x = 3..11 are the files a..i from
// red's left, y = 3..12 the ranks from black's back rank (9) down to red's
// (0). A move is src + 256 * dst in the low 16 bits; 0 is no move, since no
// board square is below 51. Plain constexpr C++: no state, nothing to link.
#ifndef XIANGQI_COORDS_H
#define XIANGQI_COORDS_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace xiangqi {

inline constexpr int FileMin = 3, FileMax = 11;  // x of files a..i
inline constexpr int RankMin = 3, RankMax = 12;  // y of black's and red's back ranks

constexpr int FileOf(int sq) { return sq & 15; }
constexpr int RankOf(int sq) { return sq >> 4; }
constexpr int MakeSquare(int x, int y) { return y * 16 + x; }
constexpr bool IsOnBoard(int sq)
{
    return sq >= 0 && sq < 256 && FileOf(sq) >= FileMin && FileOf(sq) <= FileMax && RankOf(sq) >= RankMin
        && RankOf(sq) <= RankMax;
}

using Move = uint32_t;
inline constexpr Move NoMove = 0;

constexpr Move PackMove(int src, int dst) { return Move(src) | Move(dst) << 8; }
constexpr int MoveSrc(Move move) { return int(move & 0xFF); }
constexpr int MoveDst(Move move) { return int(move >> 8 & 0xFF); }

// Coordinate text of a move, "h2e2": file letter a..i, rank digit 0 (red's
// back rank) to 9, for the source and then the destination. Anything that is
// not a move between two board squares (including bits above the 16 of a
// move) reads "0000", the protocol's word for no move.
using CoordText = std::array<char, 4>;

constexpr CoordText MoveToCoord(Move move)
{
    const int src = MoveSrc(move), dst = MoveDst(move);
    if (move > 0xFFFF || !IsOnBoard(src) || !IsOnBoard(dst))
        return {'0', '0', '0', '0'};
    return {char('a' + FileOf(src) - FileMin), char('0' + RankMax - RankOf(src)), char('a' + FileOf(dst) - FileMin),
            char('0' + RankMax - RankOf(dst))};
}

inline std::string CoordString(Move move)
{
    const CoordText text = MoveToCoord(move);
    return {text.begin(), text.end()};
}

// The move named by the coordinate text at the start of text, or NoMove. The
// text must begin with exactly four characters file, rank, file, rank (a-i,
// 0-9, lower case only). A longer text is read only when a blank (space,
// tab, CR or LF) follows the four, so that "h2e2 ponder" and a line with its
// end still on it give the move, while "h2e23" or "h2e2x" are no move at all
// rather than a guess at what was meant.
constexpr Move CoordToMove(std::string_view text)
{
    if (text.size() < 4)
        return NoMove;
    if (text.size() > 4) {
        const char next = text[4];
        if (next != ' ' && next != '\t' && next != '\r' && next != '\n')
            return NoMove;
    }
    int squares[2] = {};
    for (int i = 0; i < 2; ++i) {
        const char file = text[2 * i], rank = text[2 * i + 1];
        if (file < 'a' || file > 'i' || rank < '0' || rank > '9')
            return NoMove;
        squares[i] = MakeSquare(FileMin + (file - 'a'), RankMax - (rank - '0'));
    }
    return PackMove(squares[0], squares[1]);
}

inline constexpr char StartFen[] = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

// splitmix64: a fixed mixing function for hash keys, so that keys need no
// table to set up and are the same on every run and machine. Stepping the
// input by GoldenGamma gives the generator's sequence of numbers.
inline constexpr uint64_t GoldenGamma = 0x9E3779B97F4A7C15ULL;

constexpr uint64_t Mix(uint64_t x)
{
    x += GoldenGamma;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace xiangqi

#endif
