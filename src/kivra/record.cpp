// The rules that need the history: repetition, perpetual check, the
// no-capture count, and taking moves back.
#include "kivra/record.h"

#include <cassert>
#include <cstddef>
#include <cstring>

namespace kivra {
namespace {

// The library's bytes of a history entry. The record is shared with programs
// that read it byte-wise, so the fields are copied in and out explicitly in
// little-endian order rather than overlaid.
struct EntryData {
    uint64_t key = 0;
    uint8_t captured = 0;
    bool gaveCheck = false;
    uint16_t noCapturePlies = 0;
};

enum EntryOffset : size_t { KeyAt = 0, CapturedAt = 8, FlagsAt = 9, NoCaptureAt = 10 };
enum EntryFlag : uint8_t { GaveCheckFlag = 1 };

EntryData ReadEntry(const KivraHistoryEntry& entry)
{
    const uint8_t* bytes = entry.libraryOwn;
    EntryData data;
    for (int i = 7; i >= 0; --i)
        data.key = data.key << 8 | bytes[KeyAt + i];
    data.captured = bytes[CapturedAt];
    data.gaveCheck = (bytes[FlagsAt] & GaveCheckFlag) != 0;
    data.noCapturePlies = uint16_t(bytes[NoCaptureAt] | bytes[NoCaptureAt + 1] << 8);
    return data;
}

void WriteEntry(KivraHistoryEntry& entry, const EntryData& data, Move move)
{
    entry = KivraHistoryEntry{};
    uint8_t* bytes = entry.libraryOwn;
    for (int i = 0; i < 8; ++i)
        bytes[KeyAt + i] = uint8_t(data.key >> (8 * i));
    bytes[CapturedAt] = data.captured;
    bytes[FlagsAt] = data.gaveCheck ? GaveCheckFlag : 0;
    bytes[NoCaptureAt] = uint8_t(data.noCapturePlies);
    bytes[NoCaptureAt + 1] = uint8_t(data.noCapturePlies >> 8);
    entry.move = int32_t(move);
}

void StoreBoard(KivraPos& record, const Board& board)
{
    assert(board.IsConsistent());
    record.side = board.Side();
    std::memcpy(record.squares, board.Squares().data(), sizeof record.squares);
    std::memcpy(record.pieceSquares, board.PieceSquares().data(), sizeof record.pieceSquares);
}

bool HistoryIsSound(const KivraPos& record)
{
    return record.moveCount >= 1 && record.moveCount <= HistoryCapacity
        && record.plyCount == record.moveCount - 1;
}

// What the repetition rules make of a move. A side "checked all the way" when
// every one of its moves since the first occurrence of the position gave check;
// when exactly one side did, that side's perpetual check is refused and loses,
// whichever side's move closed the cycle.
enum class Repetition {
    None,             // the position stands for the first or second time
    Draw,             // third occurrence: neither side or both checked all the way
    MoverRefused,     // third occurrence, only the mover checked all the way
    SideToMoveLoses   // third occurrence, only the side to move checked all the way
};

// What making a move that leads to the position with this key would mean, as
// entry index of the history. A position's entries all share the parity of
// index, since the key holds the side to move.
Repetition CheckRepetition(const KivraPos& record, int index, uint64_t key, bool gaveCheck)
{
    int first = -1;
    int occurrences = 0;
    for (int i = 0; i < index; ++i) {
        if (ReadEntry(record.history[i]).key == key) {
            if (first < 0)
                first = i;
            ++occurrences;
        }
    }
    if (occurrences < 2)
        return Repetition::None;
    // The mover's moves of the cycle are the entries of the parity of index,
    // the other side's those in between; the move being made is the last.
    bool moverChecked = gaveCheck;
    bool otherChecked = true;
    for (int i = index - 1; i > first; --i) {
        const bool check = ReadEntry(record.history[i]).gaveCheck;
        if ((index - i) % 2 == 0)
            moverChecked = moverChecked && check;
        else
            otherChecked = otherChecked && check;
    }
    if (moverChecked == otherChecked)
        return Repetition::Draw;
    return moverChecked ? Repetition::MoverRefused : Repetition::SideToMoveLoses;
}

// Whether the side to move has a move the rules allow: a move refused as a
// perpetual check is no move, so a side left only with such moves is as
// stuck as a mated one.
bool HasAllowedMove(const KivraPos& record, Board& board)
{
    MoveList moves;
    board.GenerateLegalMoves(moves);
    for (const Move move : moves) {
        const int captured = board.MakeMove(move);
        const uint64_t key = board.Key();
        const bool check = board.InCheck();
        board.UnmakeMove(move, captured);
        if (CheckRepetition(record, record.moveCount, key, check) != Repetition::MoverRefused)
            return true;
    }
    return false;
}

}  // namespace

void SetRecord(KivraPos& record, const Board& board)
{
    record = KivraPos{};
    StoreBoard(record, board);
    record.moveCount = 1;
    record.plyCount = 0;
    EntryData start;
    start.key = board.Key();
    start.gaveCheck = board.InCheck();
    WriteEntry(record.history[0], start, NoMove);
}

bool SetRecordFromFen(KivraPos& record, std::string_view fen)
{
    const std::optional<Board> board = Board::FromFen(fen);
    SetRecord(record, board.value_or(Board{}));
    return board.has_value();
}

std::optional<Board> BoardOfRecord(const KivraPos& record)
{
    return Board::FromSquares(record.squares, record.side);
}

int NoCapturePlies(const KivraPos& record)
{
    if (!HistoryIsSound(record))
        return 0;
    return ReadEntry(record.history[record.moveCount - 1]).noCapturePlies;
}

bool TryMove(KivraPos& record, Move move, uint32_t& status)
{
    status = 0;
    std::optional<Board> board = BoardOfRecord(record);
    if (!board || !HistoryIsSound(record) || record.moveCount == HistoryCapacity)
        return false;

    // 1. The piece's own shape: a click that is no move of it is refused quietly.
    const int src = MoveSrc(move);
    if (move > 0xFFFF || !OnBoard(src) || board->At(src) == 0
        || SideOfCode(board->At(src)) != board->Side() || !board->IsPseudoMove(move))
        return false;

    // 2. The rules that forbid a well-shaped move: the refusal is sounded.
    const int mover = board->Side();
    const int captured = board->MakeMove(move);
    if (board->KingInDanger(mover)) {
        status = KIVRA_FORBIDDEN;
        return false;
    }
    const int index = record.moveCount;
    EntryData data;
    data.key = board->Key();
    data.captured = uint8_t(captured);
    data.gaveCheck = board->InCheck();
    const EntryData previous = ReadEntry(record.history[index - 1]);
    data.noCapturePlies = captured != 0 ? 0 : uint16_t(previous.noCapturePlies + 1);

    // 3. Repetition.
    const Repetition repetition = CheckRepetition(record, index, data.key, data.gaveCheck);
    if (repetition == Repetition::MoverRefused) {
        status = KIVRA_FORBIDDEN;
        return false;
    }

    // 4. The move stands.
    StoreBoard(record, *board);
    WriteEntry(record.history[index], data, move);
    ++record.moveCount;
    ++record.plyCount;

    if (captured != 0)
        status |= KIVRA_CAPTURE;
    if (data.gaveCheck)
        status |= KIVRA_CHECK;
    // The side to move loses when it has no allowed move, and also when the
    // move has just refused its perpetual check; the trainer reads both alike.
    if (repetition == Repetition::SideToMoveLoses || !HasAllowedMove(record, *board))
        status |= KIVRA_NO_MOVES;
    if (repetition == Repetition::Draw)
        status |= KIVRA_REPETITION;
    if (data.noCapturePlies >= NoCaptureLimit || !board->HasAttackingPieces())
        status |= KIVRA_DRAW_RULE;
    return true;
}

bool UndoMove(KivraPos& record)
{
    std::optional<Board> board = BoardOfRecord(record);
    if (!board || !HistoryIsSound(record) || record.plyCount < 1)
        return false;
    KivraHistoryEntry& entry = record.history[record.moveCount - 1];
    const Move move = Move(entry.move) & 0xFFFF;
    const EntryData data = ReadEntry(entry);
    const int src = MoveSrc(move);
    const int dst = MoveDst(move);
    // The entry must describe the board: the mover's piece on the target, the
    // source empty, the captured piece (if any) of the side now to move and
    // off the board.
    if (!OnBoard(src) || !OnBoard(dst) || board->At(src) != 0 || board->At(dst) == 0
        || SideOfCode(board->At(dst)) == board->Side())
        return false;
    if (data.captured != 0
        && (!IsPieceCode(data.captured) || SideOfCode(data.captured) != board->Side()
            || board->SquareOf(data.captured) != 0))
        return false;
    board->UnmakeMove(move, data.captured);
    StoreBoard(record, *board);
    entry = KivraHistoryEntry{};
    --record.moveCount;
    --record.plyCount;
    return true;
}

}  // namespace kivra
