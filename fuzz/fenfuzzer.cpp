// Feeds arbitrary bytes to the position reader, and every position it accepts
// through the rest of the library: the text round trip, each legal move made
// and taken back, its notation, and the diagram. Any sanitizer report or a
// broken property aborts.
#include "kivra.h"
#include "kivra/notation.h"
#include "kivra/record.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckBoardFields(const KivraPos& record)
{
    for (int code = 0; code < 48; ++code) {
        const int sq = record.pieceSquares[code];
        Require(code >= 16 || sq == 0);
        Require(sq == 0 || record.squares[sq] == code);
    }
    for (int sq = 0; sq < 256; ++sq)
        Require(record.squares[sq] == 0 || (kivra::OnBoard(sq) && record.pieceSquares[record.squares[sq]] == sq));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the text and its terminator, so that reading past it is caught.
    const std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';

    auto record = std::make_unique<KivraPos>();
    const bool read = KivraFen2Board(record.get(), text.get()) != 0;
    Require(record->moveCount == 1 && record->plyCount == 0);
    CheckBoardFields(*record);
    Require(KivraBoardText(record.get(), 0)[0] != '\0');

    // The C++ reader on the bytes without a terminator, cut at the first NUL as
    // the C interface sees them.
    const std::unique_ptr<char[]> exact(new char[size]);
    std::memcpy(exact.get(), data, size);
    const size_t length = strnlen(exact.get(), size);
    const std::optional<kivra::Board> board = kivra::Board::FromFen(std::string_view(exact.get(), length));
    Require(board.has_value() == read);
    if (!read)
        return 0;

    Require(kivra::Board::FromFen(board->Fen()) == board);

    kivra::Board copy = *board;
    kivra::MoveList moves;
    copy.GenerateLegalMoves(moves);
    const KivraPos before = *record;
    int32_t status = 0;
    for (kivra::Move move : moves) {
        const int32_t code = KivraMove2File(int32_t(move), record.get());
        Require(code != 0);
        Require(KivraFile2Chin(code, record->side)[0] != '\0');
        Require(KivraTryMove(record.get(), &status, int32_t(move)) == 1);
        CheckBoardFields(*record);
        Require(KivraUndoMove(record.get()) == 1);
        Require(std::memcmp(record.get(), &before, sizeof(KivraPos)) == 0);
    }
    // The whole move word range against the board: refusals never change it.
    const int32_t target = int32_t(data[0]) << 8;  // a read text is never empty
    for (int32_t move = target; move < target + 256; ++move) {
        if (KivraTryMove(record.get(), &status, move)) {
            Require(moves.Contains(kivra::Move(move)));
            Require(KivraUndoMove(record.get()) == 1);
        } else {
            Require(!moves.Contains(kivra::Move(move)) || (status & KIVRA_FORBIDDEN));
        }
        Require(std::memcmp(record.get(), &before, sizeof(KivraPos)) == 0);
    }
    return 0;
}
