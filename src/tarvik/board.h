// Board: the engine's own fast Xiangqi position.
//
// A 16 x 16 mailbox (square = 16 * y + x, files x = 3..11 left to right, ranks
// y = 3..12 from black's back rank down to red's) with a border of off-board
// sentinels, per-side piece lists, a Zobrist key and the history of positions
// since the position was set (for repetition, the no-capture count and the
// perpetual-check refusal). The square numbering and the 16-bit move layout
// (source + 256 * destination) are the shared ones of xiangqi/coords.h, so a
// move needs no translation at the boundaries; the engine only keeps its moves
// in 16 bits for the size of its tables.
//
// One Board belongs to one user (the protocol front end, one search, a tool);
// nothing here is shared or global except read-only tables.
#ifndef TARVIK_BOARD_H
#define TARVIK_BOARD_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <xiangqi/coords.h>

namespace tarvik {

using Move = uint16_t;  // source + 256 * destination; 0 is "no move"
using Key = uint64_t;

using xiangqi::MoveSrc;
using xiangqi::MoveDst;
constexpr Move PackMove(int src, int dst) { return static_cast<Move>(xiangqi::PackMove(src, dst)); }

enum Color : int { Red = 0, Black = 1 };
constexpr Color Opponent(Color c) { return static_cast<Color>(c ^ 1); }

enum Kind : int { NoKind = 0, King = 1, Advisor = 2, Elephant = 3, Horse = 4, Rook = 5, Cannon = 6, Pawn = 7 };

// A piece byte: kind in the low three bits, bit 3 set for black. Off-board
// squares hold OffBoard so that ray scans stop without a bounds test.
using Piece = uint8_t;
constexpr Piece NoPiece = 0;
constexpr Piece OffBoard = 0x40;
constexpr Piece MakePiece(Color c, Kind k) { return static_cast<Piece>(k | (c << 3)); }
constexpr Kind KindOf(Piece p) { return static_cast<Kind>(p & 7); }
constexpr Color ColorOf(Piece p) { return static_cast<Color>((p >> 3) & 1); }

using xiangqi::FileOf;
constexpr int RankRowOf(int sq) { return xiangqi::RankOf(sq); }
constexpr bool OnBoard(int sq) { return xiangqi::IsOnBoard(sq); }

constexpr int MaxMoves = 128;   // no Xiangqi position has more pseudo-legal moves than this
constexpr int MaxHistory = 4096;
constexpr int NoCaptureDrawPlies = 120;
constexpr int MaxPieces = 16;   // per side

struct MoveList {
    std::array<Move, MaxMoves> moves;
    int size = 0;
    void Push(Move m) { moves[size++] = m; }
    Move* begin() { return moves.data(); }
    Move* end() { return moves.data() + size; }
    const Move* begin() const { return moves.data(); }
    const Move* end() const { return moves.data() + size; }
};

// What the repetition rules say about the position just reached. A side
// "checked all the way" when each of its moves since the first occurrence of
// the position gave check; when exactly one side did, its perpetual check is
// refused and it loses, whichever side's move closed the cycle.
enum class Repetition {
    None,             // not repeated, or repeated too few times to matter
    Draw,             // third occurrence, neither side or both checked all the way
    Forbidden,        // third occurrence, only the mover checked all the way: the move is refused
    SideToMoveLoses   // third occurrence, only the side to move checked all the way: it has lost
};

class Board {
public:
    Board();

    // Reads a Xiangqi FEN (side "w"/"r" red, "b" black; E/H accepted for
    // elephant/horse) exactly as strictly as the rules library: besides text
    // that is no position, it refuses one where the side that has just moved
    // stands in check or with its king facing the other, since the engine
    // would answer by taking a king. On refusal leaves an empty board with red
    // to move, as the rules library does.
    enum class FenVerdict { Ok, Unreadable, KingExposed };
    FenVerdict LoadFen(std::string_view fen);
    bool SetFen(std::string_view fen) { return LoadFen(fen) == FenVerdict::Ok; }
    std::string Fen() const;
    void Clear();

    Color SideToMove() const { return side; }
    Piece At(int sq) const { return squares[sq]; }
    Key GetKey() const { return key; }
    int KingSquare(Color c) const { return kingSq[c]; }
    int PlyCount() const { return gamePly; }           // moves made since the position was set
    int NoCapturePlies() const { return state[gamePly].noCapture; }
    bool InCheck() const { return state[gamePly].inCheck; }
    Piece LastCaptured() const { return state[gamePly].captured; }
    int Count(Color c, Kind k) const { return counts[c][k]; }
    const uint8_t* Squares(Color c, Kind k) const { return lists[c][k].data(); }
    // Material and placement of one side's pieces (placement.h), kept up to date by every move.
    int PlacementSum(Color c) const { return placementSum[c]; }

    // Where a move of the side to move could expose its own king: squares a
    // piece may not leave or enter without a full test. Computed once per
    // node, it lets most moves pass the legality test with two bit lookups.
    struct Danger {
        std::array<uint64_t, 4> from{};
        std::array<uint64_t, 4> to{};
        bool all = false;      // in check: test every move
        bool noKing = false;   // no king: every move is legal
    };
    Danger ComputeDanger() const;
    bool Legal(Move m, const Danger& danger) const {
        if (danger.noKing) return true;
        const int from = MoveSrc(m), to = MoveDst(m);
        if (!danger.all && !((danger.from[from >> 6] >> (from & 63)) & 1) && !((danger.to[to >> 6] >> (to & 63)) & 1))
            return true;
        return KingSafeAfter(from, to);
    }

    // Pseudo-legal generation; Legal() filters. Captures-only for quiescence.
    void GeneratePseudo(MoveList& list) const;
    void GenerateCaptures(MoveList& list) const;
    void GenerateLegal(MoveList& list) const;
    bool HasLegalMove() const;
    int CountLegal() const;              // bulk counting for perft's last ply
    bool Legal(Move m) const;            // m must be pseudo-legal
    bool IsPseudoLegal(Move m) const;    // shape, blocking, target check for any 16-bit value
    bool IsAttacked(int sq, Color by) const;

    // The key of the position after a pseudo-legal move, without making it.
    Key KeyAfter(Move m) const;

    void MakeMove(Move m);
    void UndoMove();
    void MakeNullMove();
    void UndoNullMove();

    // Earlier occurrences of the current position (same side to move) since
    // the position was set; positions before the last capture cannot recur.
    struct Occurrences {
        int count = 0;
        int first = -1;   // history index of the earliest one
        int last = -1;    // history index of the latest one
    };
    Occurrences FindOccurrences() const;
    // Repetition verdict for the position just reached by the last move.
    Repetition RepetitionState() const;
    Repetition RepetitionState(const Occurrences& occ) const;
    // The verdict of the cycle from the earlier occurrence at history index
    // first to now, as if the position stood for the third time.
    Repetition CycleVerdict(int first) const;
    // True when the move is legal and the repetition rules allow it.
    bool FullyLegal(Move m);
    // No-capture limit reached, or neither side has a piece that could give check.
    bool DrawByRule() const;
    bool NoAttackers() const;

    bool GivesCheckAfterMove() const { return state[gamePly].inCheck; }

private:
    struct State {
        Key key;
        Move move;
        Piece captured;
        int16_t noCapture;
        bool inCheck;     // side to move in this position is in check
    };

    // Undoing a move takes the key back from the history and skips its updates.
    enum class KeyUpdate { Apply, Skip };
    template <KeyUpdate update = KeyUpdate::Apply> void AddPiece(int sq, Piece p);
    void RemovePiece(int sq);
    template <KeyUpdate update = KeyUpdate::Apply> void MovePiece(int from, int to);
    template <bool CapturesOnly, typename Visit> void Generate(Visit&& visit) const;
    bool KingSafeAfter(int from, int to) const;
    bool RayAttacked(int sq, int dir, Color by) const;  // by a rook, a cannon or a facing king
    bool HorseAttacked(int sq, Color by) const;
    bool PawnAttacked(int sq, Color by) const;
    // IsAttacked for the king of the side to move right after a move by the other side.
    bool AttackedAfterMove(int king, Color by, int from, int to) const;
    bool OpponentKingExposed() const;

    // Mutable so that the legality test can try a move on the mailbox of a
    // const board and put it back; nothing else changes it behind const.
    mutable std::array<Piece, 256> squares;
    std::array<uint8_t, 256> listIndex;  // position of the piece on a square in its list
    std::array<std::array<std::array<uint8_t, 5>, 8>, 2> lists;
    std::array<std::array<uint8_t, 8>, 2> counts;
    std::array<int, 2> kingSq;           // 0 when that side has no king
    std::array<int, 2> placementSum;
    Color side = Red;
    Key key = 0;
    int gamePly = 0;
    std::vector<State> state;            // state[i]: position after i moves
};

// Coordinate text (h2e2) as in xiangqi/coords.h; "0000" for no move.
std::string MoveToText(Move m);
Move TextToMove(std::string_view text);  // 0 when the text is not four valid coordinate characters

using xiangqi::StartFen;

}  // namespace tarvik

#endif
