// The exported C functions: thin wrappers over the record, notation and
// diagram code. The only state is the script chosen once by KivraInit and the
// per-thread buffers that returned texts live in.
#include "kivra.h"

#include "kivra/notation.h"
#include "kivra/record.h"

#include <atomic>
#include <string>

namespace {

// Script used for every text returned here: 1 selects traditional, any other value simplified.
// KivraInit only ever stores 0 or 1.
std::atomic<int> chosenScript{0};

kivra::Script CurrentScript()
{
    return chosenScript.load(std::memory_order_relaxed) == 1 ? kivra::Script::Traditional : kivra::Script::Simplified;
}

// The returned pointer stays valid until the same buffer is filled again, that is, until the next
// call of the same function on this thread.
const char* Keep(std::string& buffer, std::string text)
{
    buffer = std::move(text);
    return buffer.c_str();
}

}  // namespace

extern "C" {

KIVRA_API int32_t KivraInit(int32_t script)
{
    // An unknown script falls back to simplified and is reported with 0.
    const bool known = script == 0 || script == 1;
    chosenScript.store(known ? script : 0, std::memory_order_relaxed);
    return known ? 1 : 0;
}

KIVRA_API int32_t KivraFen2Board(KivraPos* pos, const char* fen)
{
    if (pos == nullptr)
        return 0;
    // A null fen is passed on as an empty view rather than read, and the record is reset whether
    // or not the text is read.
    return kivra::SetRecordFromFen(*pos, fen != nullptr ? std::string_view(fen) : std::string_view()) ? 1 : 0;
}

KIVRA_API int32_t KivraTryMove(KivraPos* pos, int32_t* status, int32_t move)
{
    uint32_t bits = 0;
    // status is written even when pos is null or the move is refused, so bits starts at 0 and
    // holds whatever TryMove set.
    const bool made = pos != nullptr && kivra::TryMove(*pos, kivra::Move(move), bits);
    if (status != nullptr)
        *status = int32_t(bits);
    return made ? 1 : 0;
}

KIVRA_API int32_t KivraUndoMove(KivraPos* pos)
{
    return pos != nullptr && kivra::UndoMove(*pos) ? 1 : 0;
}

KIVRA_API const char* KivraBoardText(const KivraPos* pos, int32_t /*flags*/)
{
    thread_local std::string buffer;
    const std::optional<kivra::Board> board = pos != nullptr ? kivra::BoardOfRecord(*pos) : std::nullopt;
    // A null pos or a damaged record still yields a diagram, that of a default Board.
    return Keep(buffer, kivra::BoardText(board.value_or(kivra::Board{}), CurrentScript()));
}

KIVRA_API int32_t KivraMove2File(int32_t move, const KivraPos* pos)
{
    if (pos == nullptr)
        return 0;
    const std::optional<kivra::Board> board = kivra::BoardOfRecord(*pos);
    // A damaged record gives 0, the same as a move that is not a move of the piece on its source
    // square.
    return board ? int32_t(kivra::MoveFileCode(*board, kivra::Move(move))) : 0;
}

KIVRA_API const char* KivraFile2Chin(int32_t code, int32_t side)
{
    thread_local std::string buffer;
    return Keep(buffer, kivra::FileCodeText(uint32_t(code), side, CurrentScript()));
}

}  // extern "C"
