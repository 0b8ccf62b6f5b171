// Squares and moves, and reading the level file with its counter clamps.
#include "common/codepage.h"
#include "doubles.h"
#include "play/boardstate.h"
#include "play/puzzlelist.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mirel;
using namespace Qt::StringLiterals;

// Each slot is one QtTest case; the temporary directory lives as long as the test object, so every
// file that WriteFile writes in any slot goes into the same folder and is removed with it.
class TestPuzzleList : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the bytes to MIREL.EPD in the temporary directory, truncating what an earlier case
    // left there, and returns the path for ReadPuzzleList to open.
    QString WriteFile(const QByteArray& bytes)
    {
        const QString path = dir.filePath(u"MIREL.EPD"_s);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

private slots:
    void movesAndSquares()
    {
        // A move keeps its source square in the low byte and its destination in the next byte, so
        // 0x98 to 0x68 packs to 0x98 + 0x6800; move 0 unpacks to square 0 at both ends.
        QCOMPARE(PackMove(0x98, 0x68), 0x98 + 256 * 0x68);
        QCOMPARE(MoveSrc(PackMove(0xc7, 0xb7)), 0xc7);
        QCOMPARE(MoveDst(PackMove(0xc7, 0xb7)), 0xb7);
        QCOMPARE(MoveSrc(0), 0);
        QCOMPARE(MoveDst(0), 0);
        // Every cell maps to an on-board square and back to the same cell, so SquareOfCell and
        // CellOfSquare undo each other over 0..CellCount-1.
        for (int cell = 0; cell < CellCount; ++cell) {
            QVERIFY(IsOnBoard(SquareOfCell(cell)));
            QCOMPARE(CellOfSquare(SquareOfCell(cell)), cell);
        }
        // Cell 0 is square 51 and cell 89 is square 203; 50 and 204, just outside that span, are
        // off the board, and so is 92, which lies inside it.
        QCOMPARE(SquareOfCell(0), 51);
        QCOMPARE(SquareOfCell(89), 203);
        QVERIFY(!IsOnBoard(50) && !IsOnBoard(204) && !IsOnBoard(16 * 5 + 12));
    }

    void ownPieceTest()
    {
        // The braces zero the whole position, so 0x60 keeps the empty value and serves as the
        // empty-square case.
        BoardPos pos{};
        pos.squares[0xc7] = RedKing;
        pos.squares[0x37] = BlackKing;
        pos.squares[0x38] = 47;   // a black pawn
        pos.side = RedSide;
        // IsOwnPiece follows pos.side: with red to move only the red king counts, with black to
        // move both black pieces count, and an empty square never does.
        QVERIFY(IsOwnPiece(pos, 0xc7));
        QVERIFY(!IsOwnPiece(pos, 0x37));
        QVERIFY(!IsOwnPiece(pos, 0x60));   // empty
        pos.side = BlackSide;
        QVERIFY(IsOwnPiece(pos, 0x37) && IsOwnPiece(pos, 0x38));
        QVERIFY(!IsOwnPiece(pos, 0xc7));
        QCOMPARE(KindOfPiece(16), PieceKind::King);
        QCOMPARE(KindOfPiece(40), PieceKind::Chariot);
        QCOMPARE(KindOfPiece(27), PieceKind::Pawn);
    }

    void readingRules_data()
    {
        // Lines end at CR, LF or CR LF; text from a semicolon on is dropped with the spaces before
        // it; trailing spaces go but leading ones and tabs stay; a comment-only line still gives
        // an empty entry, while a blank line gives none.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("plain lines CR LF") << QByteArray("A w\r\nB w\r\n") << QStringList{u"A w"_s, u"B w"_s};
        QTest::newRow("comment cut, spaces before it dropped")
            << QByteArray("A w  ; mate in 3\r\n") << QStringList{u"A w"_s};
        QTest::newRow("leading blanks stay") << QByteArray("  A w \r\n") << QStringList{u"  A w"_s};
        QTest::newRow("semicolon line is an empty level")
            << QByteArray("; heading\r\nA w\r\n") << QStringList{QString(), u"A w"_s};
        QTest::newRow("blank lines skipped") << QByteArray("   \r\n\r\nA w\r\n") << QStringList{u"A w"_s};
        QTest::newRow("lone CR and LF end lines") << QByteArray("A\rB\nC") << QStringList{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("tabs are not blanks") << QByteArray("A\t\r\n") << QStringList{u"A\t"_s};
        // These bytes go through the GBK code page: inside a comment they are cut with it, and in
        // the position text they turn into one character.
        QTest::newRow("GBK comment text") << QByteArray("A w; \xCF\xF3\xC6\xE5\r\n") << QStringList{u"A w"_s};
        QTest::newRow("GBK position text") << QByteArray("\xCF\xF3\r\n") << QStringList{u"象"_s};
    }
    void readingRules()
    {
        QFETCH(QByteArray, file);
        PlayState play;
        QCOMPARE(ReadPuzzleList(WriteFile(file), play), PuzzleFileResult::Read);
        QTEST(play.puzzleList, "entries");
        // puzzleCount always matches the size of puzzleList after a successful read.
        QCOMPARE(int(play.puzzleCount), play.puzzleList.size());
    }

    void noEntryOrNoFileFails()
    {
        PlayState play;
        // A missing file gives CannotOpen, and a file with no non-blank line gives NoLevel; the
        // same PlayState is reused across the failures and its count stays 0.
        QCOMPARE(ReadPuzzleList(dir.filePath(u"missing.EPD"_s), play), PuzzleFileResult::CannotOpen);
        QCOMPARE(ReadPuzzleList(WriteFile(""), play), PuzzleFileResult::NoLevel);
        QCOMPARE(ReadPuzzleList(WriteFile("  \r\n\r\n \n"), play), PuzzleFileResult::NoLevel);
        QCOMPARE(int(play.puzzleCount), 0);
    }

    void stopsAt4096Entries()
    {
        QByteArray file;
        for (int i = 0; i < 5000; ++i)
            file += "P" + QByteArray::number(i) + " w\r\n";
        PlayState play;
        QCOMPARE(ReadPuzzleList(WriteFile(file), play), PuzzleFileResult::Read);
        // Of 5000 lines only the first 4096 are kept, so the last entry is P4095, the 4096th line.
        QCOMPARE(int(play.puzzleCount), 4096);
        QCOMPARE(play.puzzleList.last(), u"P4095 w"_s);
    }

    void oddBytesAndLongLines()
    {
        // A 70000-byte line is kept whole, and a line holding a NUL, bytes that are not valid text
        // and a semicolon still gives an entry, for two in all.
        QByteArray file(70000, 'x');
        file += "\r\n";
        file += QByteArray("\x00\xff\xfe\x81;", 5) + "\r\n";
        PlayState play;
        QCOMPARE(ReadPuzzleList(WriteFile(file), play), PuzzleFileResult::Read);
        QCOMPARE(int(play.puzzleCount), 2);
        QCOMPARE(play.puzzleList[0].size(), 70000);
    }

    void countersClamped_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("curr");
        QTest::addColumn<int>("expectedLast");
        QTest::addColumn<int>("expectedCurr");
        // With a 200-level file, lastLevel is capped at 200 and currLevel at the smaller of
        // lastLevel and 199, the index of the final level; for example 10 and 50 give 10 and 10,
        // and 300 and 350 give 200 and 199.
        QTest::newRow("both beyond the file") << 300 << 350 << 200 << 199;
        QTest::newRow("current beyond last") << 10 << 50 << 10 << 10;
        QTest::newRow("all passed") << 200 << 200 << 200 << 199;
        QTest::newRow("inside") << 20 << 5 << 20 << 5;
    }
    void countersClamped()
    {
        QByteArray file;
        for (int i = 0; i < 200; ++i)
            file += "P w\r\n";
        PlayState play;
        QFETCH(int, last);
        QFETCH(int, curr);
        play.lastLevel = int16_t(last);
        play.currLevel = int16_t(curr);
        QCOMPARE(ReadPuzzleList(WriteFile(file), play), PuzzleFileResult::Read);
        QTEST(int(play.lastLevel), "expectedLast");
        QTEST(int(play.currLevel), "expectedCurr");
    }

    void levelClock()
    {
        test::FakeClock clock;
        clock.now = 4321.5;
        PlayState play;
        play.hintUsed = true;
        // ResetLevelClock clears the hint flag and takes the start time from the clock it is
        // given, so the fake clock sets thinkStart to exactly 4321.5.
        ResetLevelClock(play, clock);
        QVERIFY(!play.hintUsed);
        QCOMPARE(play.thinkStart, 4321.5);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPuzzleList)
#include "tst_puzzlelist.moc"
