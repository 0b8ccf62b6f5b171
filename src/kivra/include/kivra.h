/* kivra: the Xiangqi board-rules library.
 *
 * Plain C interface shared by the trainer, the engine, the record viewer and the
 * puzzle tools. Every function works on a caller-owned position record of
 * exactly 29,076 bytes whose public fields are laid out below; the remaining
 * bytes belong to the library. Texts returned by the library are UTF-8,
 * zero-terminated, owned by the library and valid until the next call of the
 * same function on the same thread; callers copy them at once.
 */
#ifndef KIVRA_H
#define KIVRA_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(KIVRA_BUILDING)
#    define KIVRA_API __declspec(dllexport)
#  else
#    define KIVRA_API __declspec(dllimport)
#  endif
#else
#  define KIVRA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One entry of the move history: the move sits in the low 16 bits of the word
 * at offset 20; the other 22 bytes are the library's. */
typedef struct KivraHistoryEntry {
    uint8_t libraryOwn[20];
    int32_t move;
} KivraHistoryEntry;

typedef struct KivraPos {
    int32_t side;                  /* 0 red to move, 1 black */
    uint8_t squares[256];          /* piece code per square, 0 empty */
    uint8_t pieceSquares[48];      /* square per piece code, 0 when off the board */
    uint8_t libraryOwn1[88];
    int32_t moveCount;             /* history entries in use, 1 after a position is set */
    int32_t plyCount;              /* moves made since the position was set */
    KivraHistoryEntry history[1024];
    uint8_t libraryOwn2[4096];
} KivraPos;

#ifdef __cplusplus
/* Every program that creates a record relies on this layout. */
static_assert(sizeof(KivraHistoryEntry) == 24, "history entry");
static_assert(offsetof(KivraHistoryEntry, move) == 20, "history move");
static_assert(sizeof(KivraPos) == 29076, "record size");
static_assert(offsetof(KivraPos, side) == 0, "side");
static_assert(offsetof(KivraPos, squares) == 4, "squares");
static_assert(offsetof(KivraPos, pieceSquares) == 260, "pieceSquares");
static_assert(offsetof(KivraPos, libraryOwn1) == 308, "library bytes");
static_assert(offsetof(KivraPos, moveCount) == 396, "moveCount");
static_assert(offsetof(KivraPos, plyCount) == 400, "plyCount");
static_assert(offsetof(KivraPos, history) == 404, "history");
static_assert(offsetof(KivraPos, libraryOwn2) == 24980, "library bytes");
#endif

/* Status bits written by KivraTryMove. */
enum {
    KIVRA_CAPTURE = 0x01,     /* the move captured */
    KIVRA_CHECK = 0x02,       /* the move gives check */
    KIVRA_NO_MOVES = 0x04,    /* the side now to move has lost: it has no legal move (mate or
                                 stalemate), or the move made the position stand for the third
                                 time and the side to move alone gave check with each of its moves
                                 since the first time (its perpetual check is refused) */
    KIVRA_REPETITION = 0x08,  /* third occurrence of the position since the start, neither or
                                 both sides having checked with each move since the first; a
                                 move that closes such a cycle when only its mover checked all
                                 the way is refused (KIVRA_FORBIDDEN) */
    KIVRA_DRAW_RULE = 0x40,   /* 120 plies without capture, or no attacking piece left */
    KIVRA_FORBIDDEN = 0x80    /* refused: shaped like a legal move but forbidden by the rules */
};

/* Chooses the script of the returned Chinese texts: 0 simplified, 1
 * traditional. Returns 1, or 0 for another value (simplified is then used). */
KIVRA_API int32_t KivraInit(int32_t script);

/* Sets pos to the position text: the ten ranks, then the side to move ("w" or
 * "r" red, "b" black) as a field of its own; later fields are ignored. Returns
 * 1, or 0 when the text is not a position, which leaves an empty board with red
 * to move. Either way moveCount is 1 and plyCount 0 afterwards. */
KIVRA_API int32_t KivraFen2Board(KivraPos* pos, const char* fen);

/* Makes the move (src + 256 * dst) when the rules allow it and returns 1;
 * returns 0 and leaves pos unchanged otherwise. *status gets the KIVRA_* bits
 * on every call (KIVRA_FORBIDDEN only on a refusal). A full history (1,023
 * moves) refuses every move. */
KIVRA_API int32_t KivraTryMove(KivraPos* pos, int32_t* status, int32_t move);

/* Takes the last move back, restoring the record as it was before the move.
 * Returns 0 when there is no move to take back. */
KIVRA_API int32_t KivraUndoMove(KivraPos* pos);

/* The position as a text diagram (UTF-8, lines ending in CR LF); flags unused. */
KIVRA_API const char* KivraBoardText(const KivraPos* pos, int32_t flags);

/* A code of the move's notation for KivraFile2Chin; 0 when the move is not a
 * move of the piece on its source square. pos is not changed. */
KIVRA_API int32_t KivraMove2File(int32_t move, const KivraPos* pos);

/* The four-character Chinese notation (UTF-8, zero-terminated) of a code from
 * KivraMove2File, for a move of side (0 red, 1 black); empty for a code that
 * no move gives. */
KIVRA_API const char* KivraFile2Chin(int32_t code, int32_t side);

#ifdef __cplusplus
}
#endif

#endif
