// Record: the game rules that need history, kept inside the shared position
// record (KivraPos) that the caller owns.
//
// The record holds the board of a Board plus one history entry per move made
// since the position was set. Entry i keeps, besides the move, the library's
// bookkeeping for the position after move i (entry 0: the set position): its
// hash key, the piece the move captured, whether the move gave check, and the
// plies since the last capture. Repetition, perpetual check, the no-capture
// count and take-backs are all read from these entries, so taking a move back
// is no more than dropping its entry. Entries at and after moveCount are kept
// zero, which makes a move followed by its take-back restore the record byte
// for byte.
#ifndef KIVRA_RECORD_H
#define KIVRA_RECORD_H

#include "kivra.h"
#include "kivra/board.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivra {

inline constexpr int HistoryCapacity = 1024;  // entries, the set position's included
inline constexpr int NoCaptureLimit = 120;    // plies without a capture that draw

// Sets the record to the position; an unreadable text leaves an empty board
// with red to move. Returns whether the text was read.
bool SetRecordFromFen(KivraPos& record, std::string_view fen);
void SetRecord(KivraPos& record, const Board& board);

// The board of the record, or nothing when its squares or side are damaged.
std::optional<Board> BoardOfRecord(const KivraPos& record);

// Makes the move when the rules allow it; status gets the KIVRA_* bits.
bool TryMove(KivraPos& record, Move move, uint32_t& status);
bool UndoMove(KivraPos& record);

// Plies since the last capture (or since the position was set).
int NoCapturePlies(const KivraPos& record);

}  // namespace kivra

#endif
