// Reading and writing position texts, and coordinate move texts.
//
// The reader is strict about the placement and the side to move, because a
// puzzle file or a peer may hand over anything; fields after the side (the
// castling and en-passant dashes, the counters) are not looked at. A side
// without a king is accepted, but not a position in which the side that has
// just moved stands in check or with its king facing the other: no game can
// reach it, and moves that capture a king would follow.
#include "kivra/board.h"

namespace kivra {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::optional<Kind> KindOfLetter(char c)
{
    switch (c | 0x20) {  // lower case for letters; other bytes never match below
    case 'k': return King;
    case 'a': return Advisor;
    case 'b':
    case 'e': return Elephant;
    case 'n':
    case 'h': return Horse;
    case 'r': return Chariot;
    case 'c': return Cannon;
    case 'p': return Pawn;
    default: return std::nullopt;
    }
}

char LetterOf(int code)
{
    constexpr char letters[KindCount + 1] = "KABNRCP";
    const char letter = letters[KindOfCode(code)];
    return SideOfCode(code) == Red ? letter : char(letter | 0x20);
}

}  // namespace

std::optional<Board> Board::FromFen(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;

    Board board;
    int used[2][KindCount] = {};
    int x = FileMin;
    int y = RankMin;
    for (; at < text.size() && !IsBlank(text[at]); ++at) {
        const char c = text[at];
        if (c == '/') {
            if (x != FileMax + 1 || y == RankMax)
                return std::nullopt;
            ++y;
            x = FileMin;
        } else if (c >= '1' && c <= '9') {
            x += c - '0';
            if (x > FileMax + 1)
                return std::nullopt;
        } else {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            const std::optional<Kind> kind = letter ? KindOfLetter(c) : std::nullopt;
            if (!kind || x > FileMax)
                return std::nullopt;
            const int side = c <= 'Z' ? Red : Black;
            int& count = used[side][*kind];
            if (count == MaxOfKind(*kind))
                return std::nullopt;
            board.Place(MakeSquare(x, y), FirstCode(side, *kind) + count);
            ++count;
            ++x;
        }
    }
    if (y != RankMax || x != FileMax + 1)
        return std::nullopt;

    // One or more blanks, then the side to move as a field of its own.
    if (at == text.size())
        return std::nullopt;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at == text.size())
        return std::nullopt;
    const char sideLetter = text[at++];
    if (at < text.size() && !IsBlank(text[at]))
        return std::nullopt;
    if (sideLetter == 'w' || sideLetter == 'r')
        board.side_ = Red;
    else if (sideLetter == 'b')
        board.side_ = Black;
    else
        return std::nullopt;

    if (board.KingInDanger(board.side_ ^ 1))
        return std::nullopt;
    return board;
}

std::string Board::Fen() const
{
    std::string fen;
    for (int y = RankMin; y <= RankMax; ++y) {
        int empty = 0;
        for (int x = FileMin; x <= FileMax; ++x) {
            const int code = squares_[MakeSquare(x, y)];
            if (code == 0) {
                ++empty;
                continue;
            }
            if (empty != 0)
                fen += char('0' + empty);
            empty = 0;
            fen += LetterOf(code);
        }
        if (empty != 0)
            fen += char('0' + empty);
        if (y != RankMax)
            fen += '/';
    }
    fen += side_ == Red ? " w - - 0 1" : " b - - 0 1";
    return fen;
}

std::string MoveCoord(Move move)
{
    return xiangqi::CoordString(move);
}

// Only the four characters themselves: what follows a move in a longer text
// is the caller's to split off.
std::optional<Move> ParseMoveCoord(std::string_view text)
{
    const Move move = text.size() == 4 ? xiangqi::CoordToMove(text) : NoMove;
    if (move == NoMove)
        return std::nullopt;
    return move;
}

}  // namespace kivra
