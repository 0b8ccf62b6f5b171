// The picture tables: piece types, table numbering and file names, the choice
// of a square's picture, and the built-in board and piece pictures.
#include "display/pictures.h"
#include "display/picturetable.h"
#include "play/boardstate.h"

#include <QtTest>

using namespace mirel;
using namespace Qt::StringLiterals;

// Registers BoardSize with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(mirel::BoardSize)

namespace {

// A dark, fully opaque pixel of a board line. Greys between 110 and 150 pass neither this check
// nor IsWood, so a blurred edge pixel fails both.
bool IsLine(QColor c) { return qGray(c.rgb()) < 110 && c.alpha() == 255; }
bool IsWood(QColor c) { return qGray(c.rgb()) > 150 && c.alpha() == 255; }
// Strong, fully opaque red, as the selection frame uses.
bool IsFrameRed(QColor c) { return c.alpha() == 255 && c.red() > 180 && c.green() < 90 && c.blue() < 90; }
// Any visible pixel with red above 130 and red more than 90 above green; partly transparent edge
// pixels also count.
bool IsRedInk(QColor c) { return c.alpha() > 0 && c.red() > 130 && c.red() - c.green() > 90; }

// Counts the pixels that pass test. The plain function pointer accepts both the helpers above and
// captureless lambdas.
int CountPixels(const QImage& image, bool (*test)(QColor))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Shared data rows for tests that cover all three sizes, Mini included.
void AddSizeRows()
{
    QTest::addColumn<BoardSize>("size");
    QTest::newRow("small") << BoardSize::Small;
    QTest::newRow("large") << BoardSize::Large;
    QTest::newRow("mini") << BoardSize::Mini;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    // Offsets 0 to 15 within one side's sixteen codes: one king, two advisors, two elephants, two
    // horses, two chariots, two cannons and five pawns.
    void pieceType_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("letter");
        const struct {
            int offset, type;
            const char* letter;
        } rows[] = {{0, 0, "K"},  {1, 1, "A"},  {2, 1, "A"},  {3, 2, "B"},  {4, 2, "B"},  {5, 3, "N"},
                    {6, 3, "N"},  {7, 4, "R"},  {8, 4, "R"},  {9, 5, "C"},  {10, 5, "C"}, {11, 6, "P"},
                    {12, 6, "P"}, {13, 6, "P"}, {14, 6, "P"}, {15, 6, "P"}};
        for (const auto& row : rows)
            QTest::addRow("offset %d", row.offset) << row.offset << row.type << QString::fromLatin1(row.letter);
    }
    void pieceType()
    {
        QFETCH(int, offset);
        QFETCH(int, type);
        QFETCH(QString, letter);
        // Red codes start at 16 and black codes at 32, so the same offset on either side must give
        // the same type.
        QCOMPARE(PieceType(16 + offset), type);
        QCOMPARE(PieceType(32 + offset), type);
        QCOMPARE(PieceLetter(type), letter);
    }

    // Types outside 0 to PieceTypeCount - 1 have no letter.
    void pieceLetterOutside()
    {
        QCOMPARE(PieceLetter(-1), QString());
        QCOMPARE(PieceLetter(PieceTypeCount), QString());
    }

    void pictureName_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // Index 0 is empty, 1 to 7 are red and 8 to 14 black. Index 15 is the frame alone, 16 to
        // 29 are the framed pieces at plain index + 15, and 30 and 31 are the mated kings.
        const char* const names[PictureCount] = {
            "OO",  "RK",  "RA",  "RB",  "RN",  "RR",  "RC",  "RP",  "BK",  "BA",  "BB",
            "BN",  "BR",  "BC",  "BP",  "OOS", "RKS", "RAS", "RBS", "RNS", "RRS", "RCS",
            "RPS", "BKS", "BAS", "BBS", "BNS", "BRS", "BCS", "BPS", "RKM", "BKM"};
        for (int index = 0; index < PictureCount; ++index)
            QTest::addRow("%d %s", index, names[index]) << index << QString::fromLatin1(names[index]);
        // Indexes outside the table give an empty name instead of failing.
        QTest::newRow("below the table") << -1 << QString();
        QTest::newRow("past the table") << PictureCount << QString();
    }
    void pictureName()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(PictureName(index), name);
    }

    void pictureIndex_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("mateMark");
        QTest::addColumn<int>("index");
        // Worked cases: a red king, code 16, is picture 1; selected it is 1 + 15 = 16; mated it is
        // 30 and the frame is dropped. The mate mark changes only kings, so an empty square or a
        // chariot keeps its picture. Code 41 is 32 + 9, a black cannon at 13, and framed it is 28.
        QTest::newRow("empty") << 0 << false << false << 0;
        QTest::newRow("empty, selected: frame alone") << 0 << true << false << 15;
        QTest::newRow("empty, mate mark") << 0 << false << true << 0;
        QTest::newRow("empty, selected and mate mark") << 0 << true << true << 15;
        QTest::newRow("red king") << 16 << false << false << 1;
        QTest::newRow("red king, selected") << 16 << true << false << 16;
        QTest::newRow("red king, mated") << 16 << false << true << 30;
        QTest::newRow("red king, selected and mated: no frame") << 16 << true << true << 30;
        QTest::newRow("black king") << 32 << false << false << 8;
        QTest::newRow("black king, selected") << 32 << true << false << 23;
        QTest::newRow("black king, mated") << 32 << false << true << 31;
        QTest::newRow("black king, selected and mated: no frame") << 32 << true << true << 31;
        QTest::newRow("red advisor") << 18 << false << false << 2;
        QTest::newRow("red horse, selected") << 21 << true << false << 19;
        QTest::newRow("last red pawn") << 31 << false << false << 7;
        QTest::newRow("last red pawn, selected") << 31 << true << false << 22;
        QTest::newRow("black elephant") << 20 + 16 << false << false << 10;
        QTest::newRow("last black pawn, selected") << 47 << true << false << 29;
        QTest::newRow("mate mark on a red chariot keeps it") << 23 << false << true << 5;
        QTest::newRow("mate mark on a framed black cannon keeps it") << 41 << true << true << 28;
        QTest::newRow("mate mark on a black pawn keeps it") << 47 << false << true << 14;
    }
    void pictureIndex()
    {
        QFETCH(int, code);
        QFETCH(bool, selected);
        QFETCH(bool, mateMark);
        QFETCH(int, index);
        QCOMPARE(PictureIndex(code, selected, mateMark), index);
    }

    // Every code, plain, lands on the entry named after its side and type.
    void pictureIndexMatchesNames()
    {
        // Covers every code of both sides, tying PictureIndex to PictureName through PieceType and
        // PieceLetter. A framed code adds S to the plain name.
        for (int code = 16; code <= 47; ++code) {
            const QString expected = (code < 32 ? u"R"_s : u"B"_s) + PieceLetter(PieceType(code));
            QCOMPARE(PictureName(PictureIndex(code, false, false)), expected);
            QCOMPARE(PictureName(PictureIndex(code, true, false)), expected + u"S"_s);
        }
    }

    void pieceCharacters()
    {
        const QString expected = u"帥仕相馬車砲兵將士象馬車炮卒"_s;
        // Index n maps to the character at position n - 1; the empty entry 0 and the frame entry
        // 15 have none.
        for (int index = 1; index <= 14; ++index)
            QCOMPARE(BuiltinPictures::PieceCharacter(index), expected.mid(index - 1, 1));
        QCOMPARE(BuiltinPictures::PieceCharacter(0), QString());
        QCOMPARE(BuiltinPictures::PieceCharacter(15), QString());
    }

    void geometry_data()
    {
        QTest::addColumn<BoardSize>("size");
        QTest::addColumn<QSize>("board");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<QPoint>("origin40");   // cell 40: column 4, row 4
        QTest::addColumn<QPoint>("centre0");
        QTest::addColumn<QPoint>("centre89");
        // The small row works out as margin 8, pitch 40 and cell 41. Cell 40 starts at 8 + 4 × 40
        // = 168, cell 0 crosses at 8 + 41 / 2 = 28, and cell 89 crosses at 8 + 320 + 20 = 348
        // across and 8 + 360 + 20 = 388 down. The large board uses a pitch of 56 and the mini
        // board a pitch of 16; the mini pieces are one pixel smaller than its 17-pixel cell.
        QTest::newRow("small") << BoardSize::Small << QSize(377, 417) << 41 << QPoint(168, 168)
                               << QPoint(28, 28) << QPoint(348, 388);
        QTest::newRow("large") << BoardSize::Large << QSize(521, 577) << 57 << QPoint(232, 232)
                               << QPoint(36, 36) << QPoint(484, 540);
        QTest::newRow("mini") << BoardSize::Mini << QSize(161, 177) << 16 << QPoint(72, 72)
                              << QPoint(16, 16) << QPoint(144, 160);
    }
    void geometry()
    {
        QFETCH(BoardSize, size);
        QFETCH(QSize, board);
        QFETCH(int, pieceSize);
        QFETCH(QPoint, origin40);
        QFETCH(QPoint, centre0);
        QFETCH(QPoint, centre89);
        const BoardGeometry& g = GeometryOf(size);
        QCOMPARE(g.boardSize, board);
        QCOMPARE(g.pieceSize, pieceSize);
        // Each cell is one pixel wider than the pitch, so neighbouring cells overlap by one pixel.
        QCOMPARE(g.cellSize, g.pitch + 1);
        QCOMPARE(g.CellOrigin(40), origin40);
        QCOMPARE(g.Intersection(0), centre0);
        QCOMPARE(g.Intersection(89), centre89);
        // The last cell ends as far from the right and bottom edges as the
        // first begins from the left and top.
        const QPoint last = g.CellOrigin(89) + QPoint(g.cellSize, g.cellSize);
        // On the small board the last cell ends at 8 + 320 + 41 = 369, which leaves 377 - 369 = 8,
        // the margin.
        QCOMPARE(board.width() - last.x(), g.margin);
        QCOMPARE(board.height() - last.y(), g.margin);

        const QImage image = BuiltinPictures::Board(size);
        QCOMPARE(image.size(), board);
        // Two calls give equal images, so the drawing is deterministic.
        QCOMPARE(image, BuiltinPictures::Board(size));   // the grain is the same every time
        // Opaque corners show that the wood covers the whole image.
        for (const QPoint corner : {QPoint(0, 0), QPoint(board.width() - 1, board.height() - 1)})
            QCOMPARE(image.pixelColor(corner).alpha(), 255);
    }

    // The lines of the board cross on the middle pixel of every cell and are
    // one pixel wide there; the river cuts the inner files only.
    void boardLinesOnCellCentres_data() { AddSizeRows(); }
    void boardLinesOnCellCentres()
    {
        QFETCH(BoardSize, size);
        const BoardGeometry& g = GeometryOf(size);
        const QImage board = BuiltinPictures::Board(size);
        // A quarter pitch down the file, 10 pixels on the small board, stays clear of the crossing
        // and of any diagonal.
        const int quarter = g.pitch / 4;
        for (int cell = 0; cell < CellCount; ++cell) {
            const QPoint c = g.Intersection(cell);
            QVERIFY2(IsLine(board.pixelColor(c)), qPrintable(u"crossing of cell %1"_s.arg(cell)));
            const int row = cell / 9, col = cell % 9;
            // Below row 4 the inner files stop at the river, and below row 9 there is nothing.
            // Column 8 has no square to its right, so these cells are skipped.
            if (row == 4 || row == 9 || col == 8)
                continue;
            // Down the file from the crossing: the line's own column only.
            const QPoint down = c + QPoint(0, quarter);
            // A line pixel with wood on both sides shows the file is exactly one pixel wide there.
            QVERIFY2(IsLine(board.pixelColor(down)), qPrintable(u"file below cell %1"_s.arg(cell)));
            QVERIFY2(IsWood(board.pixelColor(down + QPoint(1, 0))), qPrintable(u"right of cell %1"_s.arg(cell)));
            QVERIFY2(IsWood(board.pixelColor(down - QPoint(1, 0))), qPrintable(u"left of cell %1"_s.arg(cell)));
            // Inside the square to the lower right there is only wood.
            const QPoint inside = c + QPoint(g.pitch / 2, g.pitch / 2);
            // The palace squares, to the lower right of columns 3 and 4 in rows 0, 1, 7 and 8,
            // hold its diagonals, so they are not plain wood.
            if (!((col == 3 || col == 4) && (row <= 1 || row == 7 || row == 8)))
                QVERIFY2(IsWood(board.pixelColor(inside)), qPrintable(u"square of cell %1"_s.arg(cell)));
        }
        // Halfway between rows 4 and 5, the edge files of cells 36 and 44 cross the river, but the
        // middle file of cell 40 does not.
        const int riverY = (g.Intersection(36).y() + g.Intersection(45).y()) / 2;
        QVERIFY(IsLine(board.pixelColor(g.Intersection(36).x(), riverY)));
        QVERIFY(IsLine(board.pixelColor(g.Intersection(44).x(), riverY)));
        QVERIFY(IsWood(board.pixelColor(g.Intersection(40).x(), riverY)));
        // The palace's diagonals cross at the king's point.
        for (const int cell : {13, 76}) {
            const QPoint c = g.Intersection(cell);
            QVERIFY(IsLine(board.pixelColor(c + QPoint(quarter, quarter))));
            QVERIFY(IsLine(board.pixelColor(c + QPoint(-quarter, quarter))));
        }
    }

    void pieceTables_data() { AddSizeRows(); }
    void pieceTables()
    {
        QFETCH(BoardSize, size);
        const BoardGeometry& g = GeometryOf(size);
        const QList<QImage> table = BuiltinPictures::Pieces(size);
        // The mini table is shorter and holds MiniPictureCount pictures; the others hold the full
        // PictureCount.
        QCOMPARE(table.size(), size == BoardSize::Mini ? MiniPictureCount : PictureCount);
        for (int index = 0; index < table.size(); ++index) {
            QCOMPARE(table[index].size(), QSize(g.pieceSize, g.pieceSize));
            QCOMPARE(BuiltinPictures::Piece(size, index), table[index]);
        }
        // An index just outside the table, on either side, gives a null image.
        QVERIFY(BuiltinPictures::Piece(size, -1).isNull());
        QVERIFY(BuiltinPictures::Piece(size, table.size()).isNull());

        // The empty picture is fully transparent.
        QCOMPARE(CountPixels(table[EmptyPicture], [](QColor c) { return c.alpha() != 0; }), 0);

        for (int index = 1; index <= 14; ++index) {
            const QImage& piece = table[index];
            // Red pieces carry red ink, black pieces none.
            const int red = CountPixels(piece, IsRedInk);
            // Red entries need more red-ink pixels than the piece is wide, a loose lower bound;
            // black entries must have none at all.
            if (index < FirstBlackPicture)
                QVERIFY2(red > g.pieceSize, qPrintable(u"entry %1"_s.arg(index)));
            else
                QVERIFY2(red == 0, qPrintable(u"entry %1"_s.arg(index)));
            // Each piece looks different from every other.
            for (int other = 1; other < index; ++other)
                QVERIFY2(table[other] != piece, qPrintable(u"entries %1 and %2"_s.arg(other).arg(index)));
            // The disc is centred on the cell's middle pixel, which lies on
            // the board's crossing.
            const int middle = g.cellSize / 2;
            // middle is the cell's centre pixel, 20 for the small board's 41-pixel cell. The scan
            // records the first and last opaque pixels along the middle row and along the middle
            // column.
            int left = -1, right = -1, top = -1, bottom = -1;
            for (int i = 0; i < g.pieceSize; ++i) {
                if (piece.pixelColor(i, middle).alpha() == 255) {
                    if (left < 0)
                        left = i;
                    right = i;
                }
                if (piece.pixelColor(middle, i).alpha() == 255) {
                    if (top < 0)
                        top = i;
                    bottom = i;
                }
            }
            // The shadow falls below the disc, so its lower edge is not
            // measured; the top lies as far from the middle as the sides.
            QCOMPARE(left + right, 2 * middle);
            // Top equal to left gives the same gap above as at the sides. On the small table a
            // disc from 3 to 37 would give 3 + 37 = 40 = 2 × 20.
            QCOMPARE(top, left);
            QVERIFY(bottom >= right);
            // The disc spans more than three quarters of the picture: over 30 pixels on the small
            // table, since 41 × 3 / 4 = 30.
            QVERIFY(right - left + 1 > g.pieceSize * 3 / 4);
        }
    }

    // Frames and mated kings exist in the main tables only.
    void marks_data()
    {
        QTest::addColumn<BoardSize>("size");
        QTest::newRow("small") << BoardSize::Small;
        QTest::newRow("large") << BoardSize::Large;
    }
    void marks()
    {
        QFETCH(BoardSize, size);
        const QList<QImage> table = BuiltinPictures::Pieces(size);
        // The corners sit one pixel in from each edge: 1 and 39 for the small table's 41-pixel
        // pictures.
        const int last = table[0].width() - 2;
        const QPoint corners[] = {{1, 1}, {last, 1}, {1, last}, {last, last}};
        const QPoint middle(table[0].width() / 2, table[0].height() / 2);

        // Every framed entry below the mated kings pairs with the plain entry FramedOffset before
        // it. Its inner corners are frame red where the plain picture is transparent, and its
        // centre pixel is unchanged.
        for (int index = FramePicture; index < MatedRedKingPicture; ++index) {
            const QImage& framed = table[index];
            const QImage& plain = table[index - FramedOffset];
            for (const QPoint corner : corners) {
                QVERIFY2(IsFrameRed(framed.pixelColor(corner)), qPrintable(u"entry %1"_s.arg(index)));
                QCOMPARE(plain.pixelColor(corner).alpha(), 0);
            }
            // The frame leaves the piece itself alone.
            QCOMPARE(framed.pixelColor(middle), plain.pixelColor(middle));
        }
        // The frame-only entry is transparent in the middle; it holds just the frame.
        QCOMPARE(table[FramePicture].pixelColor(middle).alpha(), 0);

        const struct {
            int mated, king;
        } kings[] = {{MatedRedKingPicture, FirstRedPicture}, {MatedBlackKingPicture, FirstBlackPicture}};
        for (const auto& [mated, king] : kings) {
            const QImage& grey = table[mated];
            // Each mated king differs from its plain king yet has exactly the same opaque shape.
            // No red ink remains, and every opaque pixel is near grey, with red and blue within 8
            // of green.
            QVERIFY(grey != table[king]);
            QCOMPARE(CountPixels(grey, IsRedInk), 0);
            for (int y = 0; y < grey.height(); ++y) {
                for (int x = 0; x < grey.width(); ++x) {
                    const QColor c = grey.pixelColor(x, y);
                    QCOMPARE(c.alpha(), table[king].pixelColor(x, y).alpha());
                    if (c.alpha() == 255) {
                        QVERIFY(std::abs(c.red() - c.green()) <= 8);
                        QVERIFY(std::abs(c.blue() - c.green()) <= 8);
                    }
                }
            }
        }
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
