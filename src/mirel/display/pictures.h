// The pictures the program carries in itself: a light wood board and a set of
// wooden pieces for each board size, painted in code so that no picture file
// is needed. They fill the picture tables until a style file replaces an entry.
// Painting needs a QGuiApplication (for the fonts); the results are ordinary
// images that the caller keeps for as long as it likes.
#pragma once

#include "picturetable.h"

#include <QImage>
#include <QList>

namespace mirel {

enum class BoardSize { Small, Large, Mini };

const BoardGeometry& GeometryOf(BoardSize size);

class BuiltinPictures {
public:
    // The board picture, at the size of the geometry: 377 x 417, 521 x 577 or
    // 161 x 177 pixels.
    static QImage Board(BoardSize size);

    // The whole piece table: 32 entries of 41 or 57 pixels for the main
    // boards, 15 entries of 16 pixels for the miniature board.
    static QList<QImage> Pieces(BoardSize size);

    // One entry of that table; a null image outside it.
    static QImage Piece(BoardSize size, int index);

    // The character carved on the piece of a table entry 1..14.
    static QString PieceCharacter(int index);
};

} // namespace mirel
