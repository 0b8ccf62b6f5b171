/*
 * Holds a xiangqi position and keeps several views of it in step: a 256-square mailbox with
 * off-board padding, piece lists per colour and kind with listIndex pointing back into them, king
 * squares, placement sums and an incremental Zobrist key. The state array, indexed by gamePly,
 * records for each move the move itself, the captured piece, the plies since a capture, the key
 * and whether it gave check. LoadFen fills the board through AddPiece. MakeMove and UndoMove
 * update every view together. One template generator serves move lists, capture lists, legality
 * counting and exposure tests. The history answers repetition questions.
 */
#include "board.h"

#include <cassert>

#include "placement.h"

namespace tarvik {

namespace {

// The mailbox is 16 squares wide, so a step of 16 changes the row and a step of 1 changes the
// file. The diagonal neighbours are their sums: -17 is up-left, -15 up-right, 15 down-left and 17
// down-right.
constexpr int Up = -16, Down = 16, Left = -1, Right = 1;
constexpr std::array<int, 4> Orthogonal = {Up, Down, Left, Right};
constexpr std::array<int, 4> Diagonal = {-17, -15, 15, 17};

// The board spans files 3 to 11 and rows 3 to 12, as LoadFen walks them. The palace is files 6 to
// 8, on rows 3 to 5 for Black and rows 10 to 12 for Red.
constexpr bool InPalace(Color c, int sq) {
    const int x = FileOf(sq), y = RankRowOf(sq);
    if (x < 6 || x > 8) return false;
    return c == Red ? (y >= 10 && y <= 12) : (y >= 3 && y <= 5);
}
// Red's half is rows 8 to 12 and Black's is rows 3 to 7. Padding squares belong to neither half,
// so OwnHalfTable rejects them too.
constexpr bool OnOwnHalf(Color c, int sq) {
    return OnBoard(sq) && (c == Red ? RankRowOf(sq) >= 8 : RankRowOf(sq) <= 7);
}
constexpr bool Crossed(Color c, int sq) { return !OnOwnHalf(c, sq); }

// Built at compile time for both colours and all 256 squares, padding included. This lets the
// generator index a table with any square it steps onto.
constexpr std::array<std::array<bool, 256>, 2> MakeTable(bool (*f)(Color, int)) {
    std::array<std::array<bool, 256>, 2> t{};
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 256; ++s) t[c][s] = f(static_cast<Color>(c), s);
    return t;
}
constexpr auto PalaceTable = MakeTable(InPalace);
constexpr auto OwnHalfTable = MakeTable(OnOwnHalf);

// Zobrist keys from a fixed-seed splitmix64, so that keys (and therefore the
// search's node counts) are the same on every run and every machine.
struct ZobristKeys {
    std::array<std::array<Key, 256>, 16> piece{};
    Key side = 0;
};
// The order of generation fixes which key each slot gets: every piece row square by square, then
// the side key. Reordering it would change every key, and with them the node counts.
constexpr ZobristKeys MakeZobrist() {
    ZobristKeys z{};
    uint64_t state = 0x7A72C1D35E0F4B69ull;
    auto next = [&state]() {
        const Key k = xiangqi::Mix(state);
        state += xiangqi::GoldenGamma;
        return k;
    };
    for (auto& row : z.piece)
        for (auto& k : row) k = next();
    z.side = next();
    return z;
}
constexpr ZobristKeys Zobrist = MakeZobrist();

// The most pieces of one kind a side may hold, indexed by Kind in the order that Fen's Letters
// spells: one king, two of each other piece and five pawns. LoadFen rejects a placement that goes
// beyond them.
constexpr std::array<int, 8> KindLimit = {0, 1, 2, 2, 2, 2, 2, 5};

// The two horse squares whose leg is the given diagonal neighbour of a target.
constexpr int HorseFrom(int diag, int which) {
    switch (diag) {
    case -17: return which ? -18 : -33;
    case -15: return which ? -14 : -31;
    case 15: return which ? 14 : 31;
    default: return which ? 18 : 33;
    }
}

}  // namespace

// Sized MaxHistory + 1 so that state[gamePly + 1] exists for every move that MakeMove's assert
// lets through.
Board::Board() : state(MaxHistory + 1) { Clear(); }

// Marks the padding OffBoard and the playing squares empty; the padding is what stops every walk
// along a line in this file. state[0] becomes a root with no move, no capture and no check.
void Board::Clear() {
    for (int s = 0; s < 256; ++s) squares[s] = OnBoard(s) ? NoPiece : OffBoard;
    listIndex.fill(0);
    for (auto& byColor : lists)
        for (auto& l : byColor) l.fill(0);
    for (auto& c : counts) c.fill(0);
    kingSq = {0, 0};
    placementSum = {0, 0};
    side = Red;
    key = 0;
    gamePly = 0;
    state[0] = State{0, 0, NoPiece, 0, false};
}

template <Board::KeyUpdate update>
void Board::AddPiece(int sq, Piece p) {
    const Color c = ColorOf(p);
    const Kind k = KindOf(p);
    squares[sq] = p;
    listIndex[sq] = counts[c][k];
    lists[c][k][counts[c][k]++] = static_cast<uint8_t>(sq);
    if (k == King) kingSq[c] = sq;
    placementSum[c] += PieceSquareValue[p][sq];
    if constexpr (update == KeyUpdate::Apply) key ^= Zobrist.piece[p][sq];
}

// Removes by moving the list's last square into the freed slot. With rooks in slots {0: a, 1: b,
// 2: c}, removing a puts c into slot 0 and leaves the count at 2. The key is always updated here.
void Board::RemovePiece(int sq) {
    const Piece p = squares[sq];
    const Color c = ColorOf(p);
    const Kind k = KindOf(p);
    const int last = lists[c][k][--counts[c][k]];
    lists[c][k][listIndex[sq]] = static_cast<uint8_t>(last);
    listIndex[last] = listIndex[sq];
    squares[sq] = NoPiece;
    if (k == King) kingSq[c] = 0;
    placementSum[c] -= PieceSquareValue[p][sq];
    key ^= Zobrist.piece[p][sq];
}

template <Board::KeyUpdate update>
void Board::MovePiece(int from, int to) {
    const Piece p = squares[from];
    const Color c = ColorOf(p);
    const Kind k = KindOf(p);
    squares[to] = p;
    squares[from] = NoPiece;
    listIndex[to] = listIndex[from];
    lists[c][k][listIndex[to]] = static_cast<uint8_t>(to);
    if (k == King) kingSq[c] = to;
    placementSum[c] += PieceSquareValue[p][to] - PieceSquareValue[p][from];
    if constexpr (update == KeyUpdate::Apply) key ^= Zobrist.piece[p][from] ^ Zobrist.piece[p][to];
}

namespace {
// The blanks the rules library allows between and around the fields.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

// Reads only the placement and side-to-move fields and ignores whatever follows them. On any
// failure the board is cleared again, so a rejected FEN never leaves a half-filled board.
Board::FenVerdict Board::LoadFen(std::string_view fen) {
    Clear();
    size_t i = 0;
    while (i < fen.size() && IsBlank(fen[i])) ++i;
    // These are mailbox coordinates. A rank starts at x = 3 and is full at x = 12, one past file
    // 11; the last rank is y = 12.
    int y = 3, x = 3;
    bool ok = i < fen.size();
    for (; ok && i < fen.size() && !IsBlank(fen[i]); ++i) {
        const char ch = fen[i];
        if (ch == '/') {
            // A slash is valid only after a full rank and before the tenth rank. "4k4/" passes
            // because 3 + 4 + 1 + 4 brings x to 12, while "4k3/" stops at 11 and fails.
            if (x != 12 || y == 12) { ok = false; break; }
            ++y;
            x = 3;
            continue;
        }
        // Running past x = 12 fails: in "5k4", the 5 brings x to 8, the king is placed there and x
        // becomes 9, and the 4 brings x to 13.
        if (ch >= '1' && ch <= '9') {
            x += ch - '0';
            if (x > 12) ok = false;
            continue;
        }
        Kind k = NoKind;
        // ch | 0x20 lowercases an ASCII letter, so both cases reach the same kind, with b/e and
        // n/h as alternative letters. The colour comes from the original case.
        switch (ch | 0x20) {
        case 'k': k = King; break;
        case 'a': k = Advisor; break;
        case 'b': case 'e': k = Elephant; break;
        case 'n': case 'h': k = Horse; break;
        case 'r': k = Rook; break;
        case 'c': k = Cannon; break;
        case 'p': k = Pawn; break;
        default: break;
        }
        if (k == NoKind || x > 11) { ok = false; break; }
        const Color c = (ch >= 'a' && ch <= 'z') ? Black : Red;
        // KindLimit caps each kind per side, so a sixth pawn or a second king makes the FEN
        // unreadable.
        if (counts[c][k] >= KindLimit[k]) { ok = false; break; }
        AddPiece(xiangqi::MakeSquare(x, y), MakePiece(c, k));
        ++x;
    }
    // The placement must end on the tenth rank, exactly full.
    if (ok && (y != 12 || x != 12)) ok = false;
    // The side to move is a field of its own and may not be left out.
    if (ok) {
        while (i < fen.size() && IsBlank(fen[i])) ++i;
        // The side field must be one letter followed by a blank or the end: 'w' or 'r' for Red,
        // 'b' for Black. "wb" or a missing field fails.
        const bool endOfField = i + 1 >= fen.size() || IsBlank(fen[i + 1]);
        if (i >= fen.size() || !endOfField) ok = false;
        else if (fen[i] == 'b') side = Black;
        else if (fen[i] != 'w' && fen[i] != 'r') ok = false;
    }
    if (!ok) {
        Clear();
        return FenVerdict::Unreadable;
    }
    // The side key is in the key exactly when Black is to move, matching the toggle that every
    // move and pass makes.
    if (side == Black) key ^= Zobrist.side;
    // A placement where the side to move could take the other king, or where the kings face each
    // other, is cleared and reported separately from an unreadable one.
    if (OpponentKingExposed()) {
        Clear();
        return FenVerdict::KingExposed;
    }
    // The root entry records whether the side to move starts in check; a missing king counts as
    // not in check.
    state[0] = State{key, 0, NoPiece, 0, kingSq[side] != 0 && IsAttacked(kingSq[side], Opponent(side))};
    return FenVerdict::Ok;
}

// Runs of empty squares become one digit. Kinds are spelled with the letters b and n, and Red is
// uppercased by subtracting 32. The trailing fields are always " - - 0 1".
std::string Board::Fen() const {
    static constexpr char Letters[] = " kabnrcp";
    std::string out;
    for (int y = 3; y <= 12; ++y) {
        int empty = 0;
        for (int x = 3; x <= 11; ++x) {
            const Piece p = squares[xiangqi::MakeSquare(x, y)];
            if (p == NoPiece) { ++empty; continue; }
            if (empty) out += static_cast<char>('0' + empty);
            empty = 0;
            char ch = Letters[KindOf(p)];
            if (ColorOf(p) == Red) ch = static_cast<char>(ch - 32);
            out += ch;
        }
        if (empty) out += static_cast<char>('0' + empty);
        if (y != 12) out += '/';
    }
    out += side == Red ? " w" : " b";
    out += " - - 0 1";
    return out;
}

// Walks from sq to the first piece in the line. A rook of by attacks, and so does by's king, but
// only along a file, as facing kings. Otherwise that piece is a screen, and the next piece beyond
// it attacks only if it is by's cannon.
bool Board::RayAttacked(int sq, int dir, Color by) const {
    int s = sq + dir;
    while (squares[s] == NoPiece) s += dir;
    const Piece p = squares[s];
    if (p == OffBoard) return false;
    if (p == MakePiece(by, Rook) || (p == MakePiece(by, King) && (dir == Up || dir == Down))) return true;
    s += dir;
    while (squares[s] == NoPiece) s += dir;
    return squares[s] == MakePiece(by, Cannon);
}

// A horse reaches sq only through a diagonal neighbour of sq, so an occupied leg rules out both
// horse squares behind it.
bool Board::HorseAttacked(int sq, Color by) const {
    const Piece horse = MakePiece(by, Horse);
    for (int diag : Diagonal) {
        if (squares[sq + diag] != NoPiece) continue;
        if (squares[sq + HorseFrom(diag, 0)] == horse || squares[sq + HorseFrom(diag, 1)] == horse) return true;
    }
    return false;
}

// by's pawn attacks from the square behind sq in its direction of travel: below for Red, above for
// Black. A sideways attack counts only when sq is past by's river, where a pawn beside it on the
// same row has crossed too.
bool Board::PawnAttacked(int sq, Color by) const {
    const Piece pawn = MakePiece(by, Pawn);
    if (squares[sq + (by == Red ? Down : Up)] == pawn) return true;
    return !OwnHalfTable[by][sq] && (squares[sq - 1] == pawn || squares[sq + 1] == pawn);
}

bool Board::IsAttacked(int sq, Color by) const {
    for (int dir : Orthogonal)
        if (RayAttacked(sq, dir, by)) return true;
    return HorseAttacked(sq, by) || PawnAttacked(sq, by);
}

namespace {
// The direction from a square to another on the same file or rank, 0 when
// they share neither (or are the same square).
int LineDirection(int from, int to) {
    if (from == to) return 0;
    if (FileOf(from) == FileOf(to)) return to < from ? Up : Down;
    if (RankRowOf(from) == RankRowOf(to)) return to < from ? Left : Right;
    return 0;
}
}  // namespace

// The position before the move was legal, so the king was not attacked then:
// an attack now must come through a square the move changed. A line from the
// king changes only if the move left or entered it; the horse and pawn tests
// are run whole, but only when the mover is a horse or a pawn, or when it
// left a square next to the king on a diagonal, the leg of a horse's jump.
bool Board::AttackedAfterMove(int king, Color by, int from, int to) const {
    const int fromDir = LineDirection(king, from), toDir = LineDirection(king, to);
    if (fromDir != 0 && RayAttacked(king, fromDir, by)) return true;
    // When toDir equals fromDir, the ray was already tested.
    if (toDir != 0 && toDir != fromDir && RayAttacked(king, toDir, by)) return true;
    const Kind mover = KindOf(squares[to]);
    const int fromKing = from - king;
    const bool legFreed = fromKing == -17 || fromKing == -15 || fromKing == 15 || fromKing == 17;
    // The horse test is skipped outright when by has no horse left.
    if ((mover == Horse || legFreed) && counts[by][Horse] != 0 && HorseAttacked(king, by)) return true;
    // A moved pawn can give check only from its new square, and that is what PawnAttacked looks
    // at.
    return mover == Pawn && PawnAttacked(king, by);
}

// Calls visit(from, to) for every pseudo-legal move; perft's counting and
// the move lists share this one generator.
template <bool CapturesOnly, typename Visit>
void Board::Generate(Visit&& visit) const {
    const Color us = side;
    // An enemy piece has bit 3 equal to the opponent's colour; empty and off-board squares fail.
    const Piece enemyBit = static_cast<Piece>(Opponent(us) << 3);
    auto isEnemy = [enemyBit](Piece t) { return t != NoPiece && (t & 0x48) == enemyBit; };
    auto canLand = [&](Piece t) { return CapturesOnly ? isEnemy(t) : (t == NoPiece || isEnemy(t)); };
    auto add = [&visit](int from, int to) { visit(from, to); };

    // Kinds are visited in a fixed order, rooks first and the king last, which fixes the order of
    // every move list built here.
    for (int n = 0; n < counts[us][Rook]; ++n) {
        const int from = lists[us][Rook][n];
        for (int dir : Orthogonal) {
            int to = from + dir;
            // Empty squares along the line are quiet moves; the blocker is added only when it is
            // an enemy piece.
            for (; squares[to] == NoPiece; to += dir)
                if (!CapturesOnly) add(from, to);
            if (isEnemy(squares[to])) add(from, to);
        }
    }
    for (int n = 0; n < counts[us][Cannon]; ++n) {
        const int from = lists[us][Cannon][n];
        for (int dir : Orthogonal) {
            int to = from + dir;
            for (; squares[to] == NoPiece; to += dir)
                if (!CapturesOnly) add(from, to);
            // A cannon needs a screen. If the slide reached the edge there is none; otherwise the
            // walk skips the screen and may capture the next piece beyond it.
            if (squares[to] == OffBoard) continue;
            to += dir;
            while (squares[to] == NoPiece) to += dir;
            if (isEnemy(squares[to])) add(from, to);
        }
    }
    for (int n = 0; n < counts[us][Horse]; ++n) {
        const int from = lists[us][Horse][n];
        // Each orthogonal neighbour is a leg. When it is empty, the two jumps across it are tried:
        // leg Up (-16) gives -33 and -31.
        if (squares[from + Up] == NoPiece) {
            if (canLand(squares[from - 33])) add(from, from - 33);
            if (canLand(squares[from - 31])) add(from, from - 31);
        }
        if (squares[from + Down] == NoPiece) {
            if (canLand(squares[from + 31])) add(from, from + 31);
            if (canLand(squares[from + 33])) add(from, from + 33);
        }
        if (squares[from + Left] == NoPiece) {
            if (canLand(squares[from - 18])) add(from, from - 18);
            if (canLand(squares[from + 14])) add(from, from + 14);
        }
        if (squares[from + Right] == NoPiece) {
            if (canLand(squares[from - 14])) add(from, from - 14);
            if (canLand(squares[from + 18])) add(from, from + 18);
        }
    }
    for (int n = 0; n < counts[us][Pawn]; ++n) {
        const int from = lists[us][Pawn][n];
        // A pawn always may step forward, and it may step sideways only once it stands past its
        // own river.
        const int fwd = from + (us == Red ? Up : Down);
        if (canLand(squares[fwd])) add(from, fwd);
        if (!OwnHalfTable[us][from]) {
            if (canLand(squares[from - 1])) add(from, from - 1);
            if (canLand(squares[from + 1])) add(from, from + 1);
        }
    }
    for (int n = 0; n < counts[us][Elephant]; ++n) {
        const int from = lists[us][Elephant][n];
        for (int diag : Diagonal) {
            const int to = from + 2 * diag;
            // An elephant moves two diagonal steps, needs the eye between them empty and may not
            // cross the river. The range test keeps the index within 256 before OwnHalfTable is
            // read, and that table also rejects padding.
            if (to < 0 || to > 255 || !OwnHalfTable[us][to] || squares[from + diag] != NoPiece) continue;
            if (canLand(squares[to])) add(from, to);
        }
    }
    for (int n = 0; n < counts[us][Advisor]; ++n) {
        const int from = lists[us][Advisor][n];
        for (int diag : Diagonal) {
            const int to = from + diag;
            // Advisor and king steps must stay inside their own palace.
            if (PalaceTable[us][to] && canLand(squares[to])) add(from, to);
        }
    }
    if (kingSq[us]) {
        const int from = kingSq[us];
        for (int dir : Orthogonal) {
            const int to = from + dir;
            if (PalaceTable[us][to] && canLand(squares[to])) add(from, to);
        }
    }
}

void Board::GeneratePseudo(MoveList& list) const {
    Generate<false>([&list](int from, int to) { list.Push(PackMove(from, to)); });
}
void Board::GenerateCaptures(MoveList& list) const {
    Generate<true>([&list](int from, int to) { list.Push(PackMove(from, to)); });
}

// Whether the side to move could take the other king at once, or the kings
// face each other. Moves from play never leave such a position; a placed one
// may, with pieces where no game puts them, so besides the attack test (which
// knows the pieces that can leave their own ground) the move generator looks
// at advisors, elephants and a king next to the other.
bool Board::OpponentKingExposed() const {
    const int target = kingSq[Opponent(side)];
    if (target == 0) return false;
    if (IsAttacked(target, side)) return true;
    bool reached = false;
    // Runs the capture generator only to learn whether any capture lands on the other king.
    Generate<true>([&reached, target](int, int to) { reached = reached || to == target; });
    return reached;
}

bool Board::KingSafeAfter(int from, int to) const {
    // Play the move on the two squares only: the attack test reads nothing
    // but the mailbox, so the piece lists can stay as they are.
    auto& sq = squares;
    const Piece moving = sq[from], target = sq[to];
    // When the king itself moves, the square to test is its destination.
    const int king = KindOf(moving) == King ? to : kingSq[side];
    sq[to] = moving;
    sq[from] = NoPiece;
    // With no king, every move counts as safe.
    const bool safe = king == 0 || !IsAttacked(king, Opponent(side));
    // Both squares are restored in full, the captured piece included, before returning.
    sq[from] = moving;
    sq[to] = target;
    return safe;
}

// Marks the squares whose piece may expose the king by leaving them (from), and the empty squares
// where stepping in gives an enemy cannon its screen (to). A missing king or a check is reported
// by a flag instead.
Board::Danger Board::ComputeDanger() const {
    Danger d;
    const int king = kingSq[side];
    if (king == 0) {
        d.noKing = true;
        return d;
    }
    if (state[gamePly].inCheck) {
        d.all = true;
        return d;
    }
    // The 256 squares fit in four 64-bit words. Square 147 goes to word 147 >> 6 = 2, at bit 147 &
    // 63 = 19.
    auto markFrom = [&d](int sq) { d.from[sq >> 6] |= uint64_t{1} << (sq & 63); };
    auto markTo = [&d](int sq) { d.to[sq >> 6] |= uint64_t{1} << (sq & 63); };
    // The king's own square is always marked, so every king move is singled out.
    markFrom(king);
    const Color them = Opponent(side);
    const Piece rook = MakePiece(them, Rook), cannon = MakePiece(them, Cannon), enemyKing = MakePiece(them, King);
    for (int dir : Orthogonal) {
        // Along each line from the king: the first three pieces decide.
        int first = king + dir;
        while (squares[first] == NoPiece) first += dir;
        if (squares[first] == OffBoard) continue;
        if (squares[first] == cannon)  // a piece stepping in between becomes its screen
            for (int s = king + dir; s != first; s += dir) markTo(s);
        int second = first + dir;
        while (squares[second] == NoPiece) second += dir;
        if (squares[second] == OffBoard) continue;
        // The first piece in front of a rook, or in front of the enemy king on a file, shields the
        // king, and only its leaving matters.
        if (squares[second] == rook || (squares[second] == enemyKing && (dir == Up || dir == Down))) markFrom(first);
        int third = second + dir;
        while (squares[third] == NoPiece) third += dir;
        // Behind two pieces, a cannon is held off by both: removing either leaves a single screen,
        // so both are marked.
        if (squares[third] == cannon) {
            markFrom(first);
            markFrom(second);
        }
    }
    const Piece horse = MakePiece(them, Horse);
    for (int diag : Diagonal) {
        const int leg = king + diag;
        // An occupied leg with an enemy horse behind it blocks an attack that opens when the leg's
        // piece moves away.
        if (squares[leg] != NoPiece &&
            (squares[king + HorseFrom(diag, 0)] == horse || squares[king + HorseFrom(diag, 1)] == horse))
            markFrom(leg);
    }
    return d;
}

bool Board::Legal(Move m) const { return Legal(m, ComputeDanger()); }

// The danger marks are computed once per position and shared by every move tested.
void Board::GenerateLegal(MoveList& list) const {
    MoveList pseudo;
    GeneratePseudo(pseudo);
    const Danger danger = ComputeDanger();
    for (Move m : pseudo)
        if (Legal(m, danger)) list.Push(m);
}

bool Board::HasLegalMove() const {
    MoveList pseudo;
    GeneratePseudo(pseudo);
    const Danger danger = ComputeDanger();
    for (Move m : pseudo)
        if (Legal(m, danger)) return true;
    return false;
}

// Counts without building a list: each visited move adds 1 when Legal returns true.
int Board::CountLegal() const {
    const Danger danger = ComputeDanger();
    int n = 0;
    Generate<false>([&](int from, int to) { n += Legal(PackMove(from, to), danger); });
    return n;
}

// The quick rejections come first. After them, the move must appear in the generator's own list,
// so any move from outside is judged by the same rules as generated moves.
bool Board::IsPseudoLegal(Move m) const {
    const int from = MoveSrc(m), to = MoveDst(m);
    if (!OnBoard(from) || !OnBoard(to) || from == to) return false;
    const Piece p = squares[from];
    if (p == NoPiece || ColorOf(p) != side) return false;
    MoveList list;
    GeneratePseudo(list);
    for (Move g : list)
        if (g == m) return true;
    return false;
}

// Gives the key the position would have after m, using the same xors as MakeMove, without changing
// the board.
Key Board::KeyAfter(Move m) const {
    const int from = MoveSrc(m), to = MoveDst(m);
    const Piece p = squares[from], captured = squares[to];
    Key k = key ^ Zobrist.side ^ Zobrist.piece[p][from] ^ Zobrist.piece[p][to];
    if (captured != NoPiece) k ^= Zobrist.piece[captured][to];
    return k;
}

// The capture is removed before the piece moves, so the destination is empty for MovePiece and the
// captured piece's list slot and key go with it. noCapture resets to 0 on a capture and otherwise
// counts up by one.
void Board::MakeMove(Move m) {
    assert(gamePly < MaxHistory);
    const int from = MoveSrc(m), to = MoveDst(m);
    State& next = state[gamePly + 1];
    next.move = m;
    next.captured = squares[to];
    if (next.captured != NoPiece) {
        RemovePiece(to);
        next.noCapture = 0;
    } else {
        next.noCapture = static_cast<int16_t>(state[gamePly].noCapture + 1);
    }
    MovePiece(from, to);
    side = Opponent(side);
    key ^= Zobrist.side;
    next.key = key;
    // Uses the incremental check test; debug builds assert that it agrees with the full attack
    // test.
    next.inCheck = kingSq[side] != 0 && AttackedAfterMove(kingSq[side], Opponent(side), from, to);
    assert(next.inCheck == (kingSq[side] != 0 && IsAttacked(kingSq[side], Opponent(side))));
    ++gamePly;
}

// Works in reverse order: the piece moves back without touching the key, the capture is re-added,
// and then the key is taken from the previous entry, which holds it exactly.
void Board::UndoMove() {
    const State& cur = state[gamePly];
    const int from = MoveSrc(cur.move), to = MoveDst(cur.move);
    --gamePly;
    side = Opponent(side);
    MovePiece<KeyUpdate::Skip>(to, from);
    if (cur.captured != NoPiece) AddPiece<KeyUpdate::Skip>(to, cur.captured);
    key = state[gamePly].key;
}

// A pass moves no piece; only the side and its key toggle, and a check is never recorded for it.
void Board::MakeNullMove() {
    State& next = state[gamePly + 1];
    next.move = 0;
    next.captured = NoPiece;
    next.noCapture = 0;  // a pass breaks every repetition chain behind it
    side = Opponent(side);
    key ^= Zobrist.side;
    next.key = key;
    next.inCheck = false;
    ++gamePly;
}

void Board::UndoNullMove() {
    --gamePly;
    side = Opponent(side);
    key = state[gamePly].key;
}

// Compares only positions with the same side to move: from 4 plies back in steps of 2, stopping at
// the last capture or pass and at the root. With gamePly 10 and noCapture 10, it compares entries
// 6, 4, 2 and 0. last is the most recent match and first the earliest.
Board::Occurrences Board::FindOccurrences() const {
    Occurrences occ;
    const int limit = gamePly - state[gamePly].noCapture;
    for (int i = gamePly - 4; i >= limit && i >= 0; i -= 2)
        if (state[i].key == key) {
            if (occ.count++ == 0) occ.last = i;
            occ.first = i;
        }
    return occ;
}

Repetition Board::RepetitionState() const { return RepetitionState(FindOccurrences()); }

Repetition Board::RepetitionState(const Occurrences& occ) const {
    // A position met at least twice before is judged on the whole cycle from its earliest
    // occurrence.
    return occ.count < 2 ? Repetition::None : CycleVerdict(occ.first);
}

// With first = 2 and gamePly = 6, moves 6 and 4 belong to the mover and moves 5 and 3 to the other
// side. If both sides checked throughout, or neither did, the result is a draw. If only the mover
// did, it is Forbidden; if only the other side did, it is SideToMoveLoses.
Repetition Board::CycleVerdict(int first) const {
    // state[i].inCheck says move i gave check. The mover made the moves of the
    // parity of gamePly since the first occurrence, the other side the rest.
    bool moverChecked = true;
    bool otherChecked = true;
    for (int i = first + 1; i <= gamePly; ++i) {
        if ((gamePly - i) % 2 == 0)
            moverChecked = moverChecked && state[i].inCheck;
        else
            otherChecked = otherChecked && state[i].inCheck;
    }
    if (moverChecked == otherChecked) return Repetition::Draw;
    return moverChecked ? Repetition::Forbidden : Repetition::SideToMoveLoses;
}

// Not const, because it plays the move to read the repetition verdict and then takes it back.
bool Board::FullyLegal(Move m) {
    if (!IsPseudoLegal(m) || !Legal(m)) return false;
    MakeMove(m);
    const bool allowed = RepetitionState() != Repetition::Forbidden;
    UndoMove();
    return allowed;
}

// True when neither side has a horse, rook, cannon or pawn, which DrawByRule treats as a draw.
bool Board::NoAttackers() const {
    for (int c = 0; c < 2; ++c)
        if (counts[c][Horse] + counts[c][Rook] + counts[c][Cannon] + counts[c][Pawn] != 0) return false;
    return true;
}

bool Board::DrawByRule() const { return state[gamePly].noCapture >= NoCaptureDrawPlies || NoAttackers(); }

std::string MoveToText(Move m) { return xiangqi::CoordString(m); }

// Any text that is not exactly four characters gives 0, the same value MakeNullMove stores as its
// move.
Move TextToMove(std::string_view text) {
    return text.size() == 4 ? static_cast<Move>(xiangqi::CoordToMove(text)) : 0;
}

}  // namespace tarvik
