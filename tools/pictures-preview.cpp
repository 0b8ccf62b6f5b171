// Writes the program's built-in board and piece pictures as PNG files, so that
// a person can look at them: every table entry under its file name, the three
// boards, one strip per table, and each board with the start position laid out
// at the cell geometry, the last move framed and the black king mated.
//
//     pictures-preview [output folder]      (default: pictures-preview)
#include "display/pictures.h"
#include "play/boardstate.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

using namespace mirel;

namespace {

struct SizeInfo {
    BoardSize size;
    const char* name;
};

constexpr SizeInfo Sizes[] = {
    {BoardSize::Small, "small"}, {BoardSize::Large, "large"}, {BoardSize::Mini, "mini"}};

// Table entries of the start position, cell by cell from the top left.
QList<int> StartPosition()
{
    QList<int> cells(CellCount, EmptyPicture);
    constexpr int backRank[9] = {4, 3, 2, 1, 0, 1, 2, 3, 4};
    for (int col = 0; col < 9; ++col) {
        cells[col] = FirstBlackPicture + backRank[col];
        cells[81 + col] = FirstRedPicture + backRank[col];
    }
    for (const int col : {1, 7}) {
        cells[18 + col] = FirstBlackPicture + 5;
        cells[63 + col] = FirstRedPicture + 5;
    }
    for (const int col : {0, 2, 4, 6, 8}) {
        cells[27 + col] = FirstBlackPicture + 6;
        cells[54 + col] = FirstRedPicture + 6;
    }
    return cells;
}

bool Save(const QImage& image, const QString& path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pictures-preview");

    bool ok = true;
    for (const SizeInfo& info : Sizes) {
        const QString name = QString::fromLatin1(info.name);
        const QDir dir(folder + QLatin1Char('/') + name);
        if (!QDir().mkpath(dir.path())) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(dir.path()));
            return 1;
        }
        const BoardGeometry& g = GeometryOf(info.size);
        const QImage board = BuiltinPictures::Board(info.size);
        const QList<QImage> pieces = BuiltinPictures::Pieces(info.size);
        ok &= Save(board, folder + QStringLiteral("/board-%1.png").arg(name));
        for (int index = 0; index < pieces.size(); ++index)
            ok &= Save(pieces[index], dir.filePath(PictureName(index) + QStringLiteral(".png")));

        // The whole table in a row on the board's colour, so the transparent
        // parts look as they will in play.
        const int step = g.cellSize + 4;
        QImage strip(step * pieces.size() + g.margin * 2, g.cellSize + g.margin * 2,
                     QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&strip);
            p.fillRect(strip.rect(), board.pixelColor(g.margin, g.margin));
            for (int index = 0; index < pieces.size(); ++index)
                p.drawImage(QPoint(g.margin + step * index, g.margin), pieces[index]);
        }
        ok &= Save(strip, folder + QStringLiteral("/table-%1.png").arg(name));

        // The start position after the red cannon's move to the middle file,
        // with the move framed; the black king is shown mated.
        QList<int> cells = StartPosition();
        if (info.size != BoardSize::Mini) {
            cells[70] = FramePicture;
            cells[67] = FirstRedPicture + 5 + FramedOffset;
            cells[4] = MatedBlackKingPicture;
            cells[19] = FirstBlackPicture + 5 + FramedOffset;
        } else {
            cells[70] = EmptyPicture;
            cells[67] = FirstRedPicture + 5;
        }
        QImage composite = board;
        {
            QPainter p(&composite);
            // Later cells lie in front of earlier ones, as the cells of the
            // window do; mini pictures are not scaled to their cells.
            for (int cell = 0; cell < CellCount; ++cell)
                p.drawImage(g.CellOrigin(cell), pieces[cells[cell]]);
        }
        ok &= Save(composite, folder + QStringLiteral("/composite-%1.png").arg(name));
    }
    std::printf("pictures written to %s\n", qPrintable(QDir(folder).absolutePath()));
    return ok ? 0 : 1;
}
