/*
 * Turns a square's piece code into a piece-table entry, and an entry into the base name of its
 * replacement file. The piece type comes from the board code, and the letters and table offsets
 * follow from that type.
 */
#include "picturetable.h"

#include "play/boardstate.h"

#include <QtGlobal>
#include <array>

namespace mirel {

int PieceType(int code)
{
    Q_ASSERT(code >= 16 && code <= 47);
    // The kinds are listed in picture order, so the kind is the type.
    return static_cast<int>(KindOfPiece(code));
}

QString PieceLetter(int type)
{
    static constexpr std::array<char, PieceTypeCount> letters{'K', 'A', 'B', 'N', 'R', 'C', 'P'};
    if (type < 0 || type >= PieceTypeCount)
        return QString();
    return QString(QLatin1Char(letters[type]));
}

QString PictureName(int index)
{
    if (index == MatedRedKingPicture)
        return QStringLiteral("RKM");
    if (index == MatedBlackKingPicture)
        return QStringLiteral("BKM");
    // Frames are plain entries shifted by FramedOffset, so the name of the plain entry gets an S:
    // entry 16 gives PictureName(1) + 'S', that is "RKS", and entry 15 gives "OOS".
    if (index >= FramePicture && index < MatedRedKingPicture)
        return PictureName(index - FramedOffset) + QLatin1Char('S');
    if (index == EmptyPicture)
        return QStringLiteral("OO");
    if (index >= FirstRedPicture && index < FirstBlackPicture)
        return QLatin1Char('R') + PieceLetter(index - FirstRedPicture);
    if (index >= FirstBlackPicture && index < FramePicture)
        return QLatin1Char('B') + PieceLetter(index - FirstBlackPicture);
    return QString();
}

int PictureIndex(int code, bool selected, bool mateMark)
{
    // The mate mark returns before the frame offset is added, so a grey king never carries a
    // frame.
    if (mateMark && code == RedKing)
        return MatedRedKingPicture;
    if (mateMark && code == BlackKing)
        return MatedBlackKingPicture;
    int index = EmptyPicture;
    // Red codes lie below BlackKing. A red pawn (type 6) gives 1 + 6 = 7, or 22 when framed. A
    // black pawn gives 8 + 6 = 14, or 29 when framed.
    if (code != 0)
        index = PieceType(code) + (code < BlackKing ? FirstRedPicture : FirstBlackPicture);
    if (selected)
        index += FramedOffset;
    return index;
}

} // namespace mirel
