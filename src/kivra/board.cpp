// Piece shapes, king safety and making moves on a Board.
#include "kivra/board.h"

#include <algorithm>

namespace kivra {

namespace {

// Vertical steps are ±16 because a rank is sixteen squares apart in the grid, so ±1 moves along a
// rank to the next file.
constexpr int Orthogonal[4] = {-16, 16, -1, 1};
constexpr int Diagonal[4] = {-17, -15, 15, 17};

// A horse first steps one point straight (its leg, which must be empty), then
// one diagonally outwards.
struct HorseStep {
    // The leg is the point next to the horse; a piece on it blocks both targets of this step.
    int leg;
    int targets[2];
};
// Example: from sq, leg -16 is one rank up, and targets -33 = -32 - 1 and -31 = -32 + 1 are two
// ranks up and one file to either side.
constexpr HorseStep HorseSteps[4] = {
    {-16, {-33, -31}}, {16, {31, 33}}, {-1, {-18, 14}}, {1, {-14, 18}}};

// Seen from the target: the point diagonally next to it is the leg, and the
// horse stands one more step away straight up/down or sideways.
struct HorseSource {
    int leg;
    int sources[2];
};
// Each source is the horse's square relative to the target. A horse at sq - 33 reaching sq uses
// leg sq - 33 + 16 = sq - 17, so the legs and sources here mirror HorseSteps.
constexpr HorseSource HorseSources[4] = {
    {-17, {-33, -18}}, {-15, {-31, -14}}, {15, {31, 14}}, {17, {33, 18}}};

// The table is indexed directly by square. The margin of at least three ranks and files around the
// board keeps the look-aheads here, up to two steps past an edge, inside the 256 entries.
constexpr std::array<bool, 256> MakeOnBoardTable()
{
    std::array<bool, 256> table{};
    for (int sq = 0; sq < 256; ++sq)
        table[sq] = OnBoard(sq);
    return table;
}
constexpr std::array<bool, 256> OnBoardTable = MakeOnBoardTable();

// Per side: the palace and the own half, as tables for the inner loops.
using SideTable = std::array<std::array<bool, 256>, 2>;
constexpr SideTable MakeSideTable(bool (*test)(int, int))
{
    SideTable table{};
    for (int side : {Red, Black})
        for (int sq = 0; sq < 256; ++sq)
            table[side][sq] = test(sq, side);
    return table;
}
// Both tables already include OnBoard, so a true entry also means the square exists.
constexpr SideTable PalaceTable = MakeSideTable(InPalace);
constexpr SideTable OwnHalfTable = MakeSideTable(OnOwnHalf);

// The Zobrist numbers come from a fixed mixing function, so there is no table
// to set up and no state to share between threads.
using xiangqi::Mix;
// Piece keys mix inputs of at most 13 << 8 | 255. This input lies far above that range, so it
// never equals a piece input.
constexpr uint64_t BlackToMoveKey = Mix(0x5A5A5A5AULL << 20);

}  // namespace

// The search is linear over the filled part only; the moves beyond size are never compared.
bool MoveList::Contains(Move move) const
{
    return std::find(begin(), end(), move) != end();
}

// The 256 entries are read unchecked. Unlike FromFen, this does not test whether the side that
// just moved is in check.
std::optional<Board> Board::FromSquares(const uint8_t* squares, int side)
{
    if (side != Red && side != Black)
        return std::nullopt;
    Board board;
    board.side_ = side;
    for (int sq = 0; sq < 256; ++sq) {
        if (squares[sq] != 0 && !board.Place(sq, squares[sq]))
            return std::nullopt;
    }
    return board;
}

// Each occupied square must point back to itself through pieceSquares_. Subtracting every nonzero
// pieceSquares_ entry then catches extra entries, including codes 0..15, because any stray entry
// leaves the count below zero.
bool Board::IsConsistent() const
{
    if (side_ != Red && side_ != Black)
        return false;
    int pieces = 0;
    for (int sq = 0; sq < 256; ++sq) {
        const int code = squares_[sq];
        if (code == 0)
            continue;
        if (!OnBoard(sq) || !IsPieceCode(code) || pieceSquares_[code] != sq)
            return false;
        ++pieces;
    }
    for (int code = 0; code < 48; ++code)
        pieces -= pieceSquares_[code] != 0;
    return pieces == 0;
}

// Both maps change together, and only when the square and the code are both free, so a refusal
// leaves the board as it was.
bool Board::Place(int sq, int code)
{
    if (!OnBoard(sq) || !IsPieceCode(code) || squares_[sq] != 0 || pieceSquares_[code] != 0)
        return false;
    squares_[sq] = uint8_t(code);
    pieceSquares_[code] = uint8_t(sq);
    return true;
}

void Board::GeneratePieceMoves(int sq, MoveList& list) const
{
    const int code = squares_[sq];
    if (code == 0)
        return;
    const int side = SideOfCode(code);
    // Red codes 16..31 carry bit 16 and black codes 32..47 carry bit 32. ANDing with the mover's
    // bit is therefore nonzero exactly on its own pieces, and an empty square gives 0.
    const int own = SideBit(side);
    auto addIfFree = [&](int to) {
        if (!(squares_[to] & own))
            list.Add(PackMove(sq, to));
    };
    switch (KindOfCode(code)) {
    case King:
        for (int d : Orthogonal)
            if (PalaceTable[side][sq + d])
                addIfFree(sq + d);
        break;
    case Advisor:
        for (int d : Diagonal)
            if (PalaceTable[side][sq + d])
                addIfFree(sq + d);
        break;
    case Elephant:
        // The elephant's eye sq + d lies between two board squares, so it is on the board whenever
        // the target is.
        for (int d : Diagonal)
            if (OwnHalfTable[side][sq + 2 * d] && squares_[sq + d] == 0)
                addIfFree(sq + 2 * d);
        break;
    case Horse:
        for (const HorseStep& step : HorseSteps) {
            if (!OnBoardTable[sq + step.leg] || squares_[sq + step.leg] != 0)
                continue;
            for (int t : step.targets)
                if (OnBoardTable[sq + t])
                    addIfFree(sq + t);
        }
        break;
    case Chariot:
        for (int d : Orthogonal) {
            int to = sq + d;
            for (; OnBoardTable[to] && squares_[to] == 0; to += d)
                list.Add(PackMove(sq, to));
            if (OnBoardTable[to])
                addIfFree(to);
        }
        break;
    case Cannon:
        // A cannon adds quiet moves up to the first piece. It then skips the empty points behind
        // that screen and may only capture the next piece.
        for (int d : Orthogonal) {
            int to = sq + d;
            for (; OnBoardTable[to] && squares_[to] == 0; to += d)
                list.Add(PackMove(sq, to));
            if (!OnBoardTable[to])
                continue;
            for (to += d; OnBoardTable[to] && squares_[to] == 0; to += d) {
            }
            if (OnBoardTable[to])
                addIfFree(to);
        }
        break;
    case Pawn:
        if (OnBoardTable[sq + Forward(side)])
            addIfFree(sq + Forward(side));
        // Sideways steps open only once the pawn stands off its own half, that is, after crossing
        // the river.
        if (!OwnHalfTable[side][sq]) {
            if (OnBoardTable[sq - 1])
                addIfFree(sq - 1);
            if (OnBoardTable[sq + 1])
                addIfFree(sq + 1);
        }
        break;
    default:
        break;
    }
}

void Board::GeneratePseudoMoves(MoveList& list) const
{
    // A side's codes are the sixteen starting at its side bit, for example 32..47 for black.
    const int base = SideBit(side_);
    for (int code = base; code < base + 16; ++code)
        if (pieceSquares_[code] != 0)
            GeneratePieceMoves(pieceSquares_[code], list);
}

// The board is changed and restored for each candidate, so it is not const; it must be unchanged
// when the call ends.
void Board::GenerateLegalMoves(MoveList& list)
{
    MoveList pseudo;
    GeneratePseudoMoves(pseudo);
    const int mover = side_;
    for (Move move : pseudo) {
        const int captured = MakeMove(move);
        if (!KingInDanger(mover))
            list.Add(move);
        UnmakeMove(move, captured);
    }
}

bool Board::HasLegalMove()
{
    MoveList pseudo;
    GeneratePseudoMoves(pseudo);
    const int mover = side_;
    for (Move move : pseudo) {
        const int captured = MakeMove(move);
        const bool safe = !KingInDanger(mover);
        UnmakeMove(move, captured);
        if (safe)
            return true;
    }
    return false;
}

bool Board::IsPseudoMove(Move move) const
{
    // Words with bits above the low 16 are refused. Valid words are then checked by regenerating
    // only the source piece's moves, so an empty source square gives no match.
    if (move > 0xFFFF || !OnBoard(MoveSrc(move)) || !OnBoard(MoveDst(move)))
        return false;
    MoveList list;
    GeneratePieceMoves(MoveSrc(move), list);
    return list.Contains(move);
}

bool Board::IsLegal(Move move)
{
    // IsPseudoMove accepts either side's pieces, so ownership by the side to move is checked here.
    if (!IsPseudoMove(move) || SideOfCode(squares_[MoveSrc(move)]) != side_)
        return false;
    const int mover = side_;
    const int captured = MakeMove(move);
    const bool safe = !KingInDanger(mover);
    UnmakeMove(move, captured);
    return safe;
}

bool Board::IsAttacked(int sq, int bySide) const
{
    return Attacked(sq, bySide, false);
}

// The search runs backwards from sq, looking for a piece of bySide standing where its shape could
// reach sq. With kingsFace, an enemy king first met along the file also counts, which stops two
// kings from facing each other.
bool Board::Attacked(int sq, int bySide, bool kingsFace) const
{
    const int them = SideBit(bySide);
    auto holds = [&](int at, Kind kind) {
        const int code = squares_[at];
        return (code & them) && KindOfCode(code) == kind;
    };

    // Chariots at the first piece of each line (and the other king on the
    // file, when kings may not face), cannons beyond one screen.
    for (int d : Orthogonal) {
        int at = sq + d;
        while (OnBoardTable[at] && squares_[at] == 0)
            at += d;
        if (!OnBoardTable[at])
            continue;
        if (holds(at, Chariot) || (kingsFace && (d == 16 || d == -16) && holds(at, King)))
            return true;
        for (at += d; OnBoardTable[at] && squares_[at] == 0; at += d) {
        }
        if (OnBoardTable[at] && holds(at, Cannon))
            return true;
    }

    for (const HorseSource& h : HorseSources) {
        if (!OnBoardTable[sq + h.leg] || squares_[sq + h.leg] != 0)
            continue;
        for (int s : h.sources)
            if (OnBoardTable[sq + s] && holds(sq + s, Horse))
                return true;
    }

    // A pawn reaching sq by a forward step stands one step behind it. For red, whose forward step
    // is -16, that square is sq + 16.
    if (OnBoardTable[sq - Forward(bySide)] && holds(sq - Forward(bySide), Pawn))
        return true;
    // A pawn moves sideways only once it has crossed the river, and then it
    // stands on the same rank as its target.
    if (!OwnHalfTable[bySide][sq]
        && ((OnBoardTable[sq - 1] && holds(sq - 1, Pawn)) || (OnBoardTable[sq + 1] && holds(sq + 1, Pawn))))
        return true;

    // The palace and half-board pieces reach only their own ground, which in
    // positions from play never holds the enemy king; placed positions may.
    if (PalaceTable[bySide][sq]) {
        // Neighbours are read without a bounds test; holds sees code 0 there unless a piece stands
        // on that square.
        for (int d : Orthogonal)
            if (holds(sq + d, King))
                return true;
        for (int d : Diagonal)
            if (holds(sq + d, Advisor))
                return true;
    }
    if (OwnHalfTable[bySide][sq]) {
        for (int d : Diagonal)
            if (OnBoardTable[sq + 2 * d] && squares_[sq + d] == 0 && holds(sq + 2 * d, Elephant))
                return true;
    }
    return false;
}

bool Board::KingInDanger(int side) const
{
    // Square 0 marks a missing king, and a side without one is never in danger.
    const int kingSq = pieceSquares_[KingCode(side)];
    return kingSq != 0 && Attacked(kingSq, side ^ 1, true);
}

int Board::MakeMove(Move move)
{
    const int src = MoveSrc(move);
    const int dst = MoveDst(move);
    const int code = squares_[src];
    // The captured code is read before the mover overwrites dst, and its pieceSquares_ entry is
    // cleared so it no longer counts as on the board.
    const int captured = squares_[dst];
    if (captured != 0)
        pieceSquares_[captured] = 0;
    squares_[dst] = uint8_t(code);
    squares_[src] = 0;
    pieceSquares_[code] = uint8_t(dst);
    side_ ^= 1;
    return captured;
}

// This needs the captured value returned by the matching MakeMove. The mover's code is taken from
// dst, so calls must undo in reverse order.
void Board::UnmakeMove(Move move, int captured)
{
    const int src = MoveSrc(move);
    const int dst = MoveDst(move);
    const int code = squares_[dst];
    squares_[src] = uint8_t(code);
    pieceSquares_[code] = uint8_t(src);
    squares_[dst] = uint8_t(captured);
    if (captured != 0)
        pieceSquares_[captured] = uint8_t(dst);
    side_ ^= 1;
}

uint64_t Board::Key() const
{
    uint64_t key = side_ == Black ? BlackToMoveKey : 0;
    for (int code = 16; code < 48; ++code) {
        const int sq = pieceSquares_[code];
        if (sq != 0)
            key ^= Mix(uint64_t(SideOfCode(code) * KindCount + KindOfCode(code)) << 8 | uint64_t(sq));
    }
    return key;
}

bool Board::HasAttackingPieces() const
{
    for (int side : {Red, Black})
        for (int code = FirstCode(side, Horse); code < SideBit(side) + 16; ++code)
            if (pieceSquares_[code] != 0)
                return true;
    return false;
}

}  // namespace kivra
