// Board: one Xiangqi position without history.
//
// The squares and piece codes are those of the shared position record: a
// 16 x 16 grid where x = 3..11 are the files a..i and y = 3..12 the ranks from
// black's back rank to red's; codes 16..31 are red pieces, 32..47 black, and
// (code - 16) mod 16 gives the kind. A Board is a small value type (about 300
// bytes) that the rules, the perft counter, the notation and the engine share;
// it knows piece shapes, king safety and making moves, but nothing of repetition
// or move history, which live in the record layer.
#ifndef KIVRA_BOARD_H
#define KIVRA_BOARD_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <xiangqi/coords.h>

namespace kivra {

// src + 256 * dst; 0 is no move (no board square is below 51).
using xiangqi::Move;
using xiangqi::NoMove;
using xiangqi::PackMove;
using xiangqi::MoveSrc;
using xiangqi::MoveDst;

inline constexpr int Red = 0;
inline constexpr int Black = 1;

enum Kind : int { King, Advisor, Elephant, Horse, Chariot, Cannon, Pawn, KindCount };

using xiangqi::FileMin;  // x of files a..i
using xiangqi::FileMax;
using xiangqi::RankMin;  // y of black's and red's back ranks
using xiangqi::RankMax;
inline constexpr int BlackBank = 7, RedBank = 8;  // y of the ranks beside the river
inline constexpr int PalaceFileMin = 6, PalaceFileMax = 8;
inline constexpr int BlackPalaceEnd = 5, RedPalaceEnd = 10;  // y of the palaces' front ranks

using xiangqi::FileOf;
using xiangqi::RankOf;
using xiangqi::MakeSquare;
constexpr bool OnBoard(int sq) { return xiangqi::IsOnBoard(sq); }

// The half of the board a side starts on; red's is the lower one (y 8..12).
constexpr bool OnOwnHalf(int sq, int side)
{
    return OnBoard(sq) && (side == Red ? RankOf(sq) >= RedBank : RankOf(sq) <= BlackBank);
}
constexpr bool InPalace(int sq, int side)
{
    return OnBoard(sq) && FileOf(sq) >= PalaceFileMin && FileOf(sq) <= PalaceFileMax
        && (side == Red ? RankOf(sq) >= RedPalaceEnd : RankOf(sq) <= BlackPalaceEnd);
}
// One step towards the opponent's back rank.
constexpr int Forward(int side) { return side == Red ? -16 : 16; }

constexpr int SideBit(int side) { return 16 << side; }
constexpr bool IsPieceCode(int code) { return code >= 16 && code <= 47; }
constexpr int SideOfCode(int code) { return (code & 16) ? Red : Black; }
constexpr Kind KindOfCode(int code)
{
    constexpr Kind kinds[16] = {King, Advisor, Advisor, Elephant, Elephant, Horse, Horse, Chariot,
                                Chariot, Cannon, Cannon, Pawn, Pawn, Pawn, Pawn, Pawn};
    return kinds[(code - 16) & 15];
}
// Codes of one kind are consecutive: the first, and how many a side may have.
constexpr int FirstCode(int side, Kind kind)
{
    constexpr int offsets[KindCount] = {0, 1, 3, 5, 7, 9, 11};
    return SideBit(side) + offsets[kind];
}
constexpr int MaxOfKind(Kind kind)
{
    constexpr int counts[KindCount] = {1, 2, 2, 2, 2, 2, 5};
    return counts[kind];
}
constexpr int KingCode(int side) { return SideBit(side); }

// Room for every pseudo-legal move a side can have (at most about 120).
struct MoveList {
    std::array<Move, 192> moves;
    int size = 0;
    void Add(Move move) { moves[size++] = move; }
    const Move* begin() const { return moves.data(); }
    const Move* end() const { return moves.data() + size; }
    bool Contains(Move move) const;
};

class Board {
public:
    Board() = default;  // empty board, red to move

    // Strict reader of a position text; nothing when the text is not a position.
    static std::optional<Board> FromFen(std::string_view text);
    std::string Fen() const;

    // Builds a board from a code per square (256 entries, as in the shared
    // record); nothing when a code is invalid, off the board or used twice.
    static std::optional<Board> FromSquares(const uint8_t* squares, int side);

    int Side() const { return side_; }
    void SetSide(int side) { side_ = side; }
    int At(int sq) const { return squares_[sq]; }
    int SquareOf(int code) const { return pieceSquares_[code]; }
    const std::array<uint8_t, 256>& Squares() const { return squares_; }
    const std::array<uint8_t, 48>& PieceSquares() const { return pieceSquares_; }

    // Puts code on an empty board square whose code is still unused.
    bool Place(int sq, int code);

    // Every move of the piece on sq that its shape allows and nothing blocks;
    // king safety is not looked at.
    void GeneratePieceMoves(int sq, MoveList& list) const;
    void GeneratePseudoMoves(MoveList& list) const;
    void GenerateLegalMoves(MoveList& list);
    bool HasLegalMove();
    bool IsPseudoMove(Move move) const;  // for the piece on the source square, any side
    bool IsLegal(Move move);              // for the side to move

    // Whether a piece of bySide could capture on sq if sq held an enemy piece.
    bool IsAttacked(int sq, int bySide) const;
    // The king of side is attacked or faces the other king; false without a king.
    bool KingInDanger(int side) const;
    bool InCheck() const { return KingInDanger(side_); }

    // Makes the move without any test and returns the captured code (0 if none).
    int MakeMove(Move move);
    void UnmakeMove(Move move, int captured);

    // Hash of the placement by kind (two pawns that swap squares give the same
    // key) and of the side to move.
    uint64_t Key() const;
    // Some chariot, horse, cannon or pawn of either side is still on the board.
    bool HasAttackingPieces() const;

    // Every piece code sits where pieceSquares says, on the board, once.
    bool IsConsistent() const;

    bool operator==(const Board&) const = default;

private:
    bool Attacked(int sq, int bySide, bool kingsFace) const;

    std::array<uint8_t, 256> squares_{};
    std::array<uint8_t, 48> pieceSquares_{};
    int side_ = Red;
};

// Coordinate notation "h2e2": file letter a..i, rank digit 0 (red's back rank)..9.
std::string MoveCoord(Move move);
std::optional<Move> ParseMoveCoord(std::string_view text);

inline constexpr std::string_view StartFen = xiangqi::StartFen;

}  // namespace kivra

#endif
