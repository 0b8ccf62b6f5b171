// The main window as the player meets it: layout of both sizes, the menu bar,
// buttons that act on any mouse button and never keep the focus, board cells
// with their pictures, the slide and the shake, and input dropped while a
// command blocks.
#include "app/inputguard.h"
#include "app/mainwindow.h"
#include "display/boardview.h"
#include "display/pictures.h"
#include "doubles.h"
#include "kivra.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QtTest>

using namespace mirel;
using namespace Qt::StringLiterals;

namespace {

// A clock whose sleeps let the test look at the board between steps.
class SteppingClock final : public Clock {
public:
    // Set by a test to record the board between animation steps. Tests reset it to nullptr
    // afterwards because the clock outlives each test and the lambda captures that test's locals
    // by reference.
    std::function<void()> onSleep;
    // Constant answers, so the time and date seen by the window are the same on every run.
    double TimeOfDay() const override { return 0; }
    QDate Today() const override { return QDate(2026, 12, 12); }
    // Never waits, since the length is ignored. An animation finishes at once, and each call marks
    // one step the test can inspect.
    void Sleep(int) override
    {
        if (onSleep)
            onSleep();
    }
};

// Sends a press without a release at (5, 5), which lies inside any button or cell. A count that
// rises after this shows the action fires on the press itself.
void PressOn(QWidget* widget, Qt::MouseButton button)
{
    QTest::mousePress(widget, button, Qt::NoModifier, QPoint(5, 5));
}

// Turns the built-in pictures of one size into the board's piece table. pieces[i] is read
// unchecked, so that size must supply at least PieceTableSize pictures.
std::array<QPixmap, BoardView::PieceTableSize> Table(BoardSize size)
{
    std::array<QPixmap, BoardView::PieceTableSize> table;
    const QList<QImage> pieces = BuiltinPictures::Pieces(size);
    for (int i = 0; i < BoardView::PieceTableSize; ++i)
        table[size_t(i)] = QPixmap::fromImage(pieces[i]);
    return table;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    BoardPos pos{};
    // Shared by every test of the class, so whichever test sets its onSleep hook must clear it
    // again.
    SteppingClock clock;

private slots:
    // Runs before every test, so each starts from the same position: black king on d9, red
    // chariots on a8 and b7, red king on e0.
    void init() { KivraFen2Board(&pos, "3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1"); }

    // Neighbouring rectangles share one edge pixel: the small hint button spans x 0 to 64, and the
    // web area begins at x 64. The last cell follows from cell 0 at (8, 8) and a 40-pixel pitch: 8
    // + 8 × 40 = 328 and 8 + 9 × 40 = 368, 41 wide. The large board uses a pitch of 56, giving 456
    // and 512, 57 wide.
    void layoutOfBothSizes_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("hint");
        QTest::addColumn<QRect>("retract");
        QTest::addColumn<QRect>("restart");
        QTest::addColumn<QRect>("next");
        QTest::addColumn<QRect>("web");
        QTest::addColumn<QRect>("lastCell");
        QTest::newRow("small") << false << QSize(376, 480) << QRect(0, 416, 65, 33) << QRect(0, 448, 65, 33)
                               << QRect(312, 416, 65, 33) << QRect(312, 448, 65, 33) << QRect(64, 416, 249, 65)
                               << QRect(328, 368, 41, 41);
        QTest::newRow("large") << true << QSize(520, 640) << QRect(0, 576, 73, 65) << QRect(72, 576, 65, 65)
                               << QRect(384, 576, 65, 65) << QRect(448, 576, 73, 65) << QRect(136, 576, 249, 65)
                               << QRect(456, 512, 57, 57);
    }
    void layoutOfBothSizes()
    {
        QFETCH(bool, large);
        MainWindow w(large, pos, clock);
        QTEST(w.centralWidget()->size(), "client");
        QTEST(w.btnHint->geometry(), "hint");
        QTEST(w.btnRetract->geometry(), "retract");
        QTEST(w.btnRestart->geometry(), "restart");
        QTEST(w.btnNext->geometry(), "next");
        QTEST(w.web->geometry(), "web");
        QCOMPARE(w.board->Cell(0)->geometry().topLeft(), QPoint(8, 8));
        QTEST(w.board->Cell(89)->geometry(), "lastCell");
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.btnHint->text(), u"提示"_s);
        QCOMPARE(w.btnRestart->text(), u"再试一次"_s);
        QCOMPARE(w.btnNext->text(), u"下一关"_s);
        // The board and piece option lists differ in length between the sizes, and only the large
        // window gives the hint button an icon.
        QCOMPARE(w.mnOptionsBoard.size(), large ? 7 : 12);
        QCOMPARE(w.mnOptionsPieces.size(), large ? 3 : 7);
        QCOMPARE(w.btnHint->icon().isNull(), !large);
    }

    void menuBar()
    {
        // Only the small window is built here; the titles must appear in exactly this order along
        // the bar.
        MainWindow w(false, pos, clock);
        QStringList titles;
        for (QAction* menu : w.menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{u"游戏(&G)"_s, u"用户中心(&U)"_s, u"手机版(&M)"_s, u"选项(&O)"_s, u"帮助(&H)"_s}));
        QCOMPARE(w.mnGameSelect->shortcut(), QKeySequence(u"Ctrl+O"_s));
        QCOMPARE(w.mnGameHint->shortcut(), QKeySequence(u"Ctrl+H"_s));
        QCOMPARE(w.mnUsersSave->shortcut(), QKeySequence(u"Ctrl+S"_s));
        // mnOptionsMusic and mnHelpShare are lists of actions. Index 13 is the last music entry,
        // and index 4 of the share list is a separator rather than an item.
        QCOMPARE(w.mnOptionsMusic.size(), 14);
        QCOMPARE(w.mnOptionsMusic[13]->text(), u"望江南(&N)"_s);
        QCOMPARE(w.mnHelpShare.size(), 6);
        QVERIFY(w.mnHelpShare[4]->isSeparator());
        QCOMPARE(w.mnUsersShare.size() + w.mnUsersPublish.size(), 7);
        QVERIFY(w.mnOptionsLanguage[1]->isCheckable());
    }

    // Triggering the exit item and then closing the window must together run onUnload exactly
    // once, so the close that follows exit must not unload again.
    void exitUnloadsOnce()
    {
        MainWindow w(false, pos, clock);
        int unloads = 0;
        w.onUnload = [&] { ++unloads; };
        w.show();
        w.mnGameExit->trigger();
        w.close();
        QCOMPARE(unloads, 1);
    }

    void buttonsActOnAnyMouseButtonAndDropTheFocus()
    {
        MainWindow w(false, pos, clock);
        w.show();
        // The focus checks need the window really shown, hence the wait for exposure.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int presses = 0;
        w.btnRestart->onPress = [&] { ++presses; };
        w.btnRestart->setFocus();
        // The right button fires the press too, and afterwards the button no longer holds the
        // focus it was given.
        PressOn(w.btnRestart, Qt::RightButton);
        QCOMPARE(presses, 1);
        QVERIFY(!w.btnRestart->hasFocus());
        PressOn(w.btnRestart, Qt::LeftButton);
        // Press then release with the left button adds one, not two: the action fires on the press
        // and the release adds nothing.
        QTest::mouseRelease(w.btnRestart, Qt::LeftButton);
        QCOMPARE(presses, 2);
        // The keyboard never presses it.
        w.btnRestart->setFocus();
        QTest::keyClick(w.btnRestart, Qt::Key_Space);
        QTest::keyClick(w.btnRestart, Qt::Key_Return);
        QCOMPARE(presses, 2);
        // A switched-off button takes no press.
        w.EnableNext(false);
        int nexts = 0;
        w.btnNext->onPress = [&] { ++nexts; };
        PressOn(w.btnNext, Qt::LeftButton);
        QCOMPARE(nexts, 0);
        QVERIFY(!w.mnGameNext->isEnabled());
    }

    void cellsShowTheirPiecesAndTakeAnyButton()
    {
        MainWindow w(false, pos, clock);
        w.board->SetPieceTable(Table(BoardSize::Small));
        // Each cell shows the table picture for its piece. Cell 3 is row 0, column 3, and cell 9
        // is row 1, column 0; cell 40 at the centre is empty and shows picture 0.
        w.DrawBoard();
        QCOMPARE(w.board->Cell(3)->PictureIndexShown(), 8);       // black king d9
        QCOMPARE(w.board->Cell(9)->PictureIndexShown(), 5);       // red chariot a8
        QCOMPARE(w.board->Cell(40)->PictureIndexShown(), 0);
        // With its second argument true, the empty square is drawn with the frame-only picture 15
        // instead of picture 0.
        w.DrawSquare(0x80 + 7, true, false, false);               // an empty point with a frame
        QCOMPARE(w.board->Cell(CellOfSquare(0x87))->PictureIndexShown(), 15);
        int pressed = -1;
        w.board->onCellPressed = [&](int cell) { pressed = cell; };
        // onCellPressed receives the cell index, here 85, whichever mouse button was used.
        PressOn(w.board->Cell(85), Qt::RightButton);
        QCOMPARE(pressed, 85);
    }

    void slideInQuarterSteps()
    {
        // A black horse on b9 for the chariot to take.
        KivraFen2Board(&pos, "1n1k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1");
        MainWindow w(false, pos, clock);
        w.board->SetPieceTable(Table(BoardSize::Small));
        w.DrawBoard();
        // Squares count 16 per row, with both row and column offset by three. So b7 = 16 × 5 + 4
        // is row 2, column 1, whose cell sits at (8 + 40, 8 + 80) = (48, 88).
        const int src = 16 * 5 + 4, dst = 16 * 3 + 4;                // b7 to b9
        const int capturedPicture = w.board->Cell(CellOfSquare(dst))->PictureIndexShown();
        int32_t status = 0;
        // The move is made in pos before animating, so the model already has the chariot on b9 and
        // b7 empty when the slide runs.
        QVERIFY(KivraTryMove(&pos, &status, PackMove(src, dst)));
        QVERIFY(status & KIVRA_CAPTURE);
        PictureCell* cell = w.board->Cell(CellOfSquare(src));
        QList<QPoint> steps;
        clock.onSleep = [&] { steps << cell->pos(); };
        // Four steps over 80 pixels move the cell 20 pixels per sleep, recorded from (48, 68) down
        // to (48, 8).
        w.AnimateMove(PackMove(src, dst), 4);
        clock.onSleep = nullptr;
        // From (48, 88) to (48, 8): a quarter of the way each step.
        QCOMPARE(steps, (QList<QPoint>{{48, 68}, {48, 48}, {48, 28}, {48, 8}}));
        // After the last step the moving cell goes back to its own place and shows the now empty
        // b7.
        QCOMPARE(cell->pos(), QPoint(48, 88));
        QCOMPARE(cell->PictureIndexShown(), 0);
        // The captured piece keeps its picture until the destination is redrawn.
        QCOMPARE(w.board->Cell(CellOfSquare(dst))->PictureIndexShown(), capturedPicture);
        QVERIFY(capturedPicture != 0);
        // Redrawing the destination from the model replaces the horse with the red chariot,
        // picture 5.
        w.DrawSquare(dst, false, false, false);
        QCOMPARE(w.board->Cell(CellOfSquare(dst))->PictureIndexShown(), 5);   // red chariot
    }

    void mateMarkShakesThenGreys()
    {
        MainWindow w(false, pos, clock);
        w.board->SetPieceTable(Table(BoardSize::Small));
        w.DrawBoard();
        PictureCell* king = w.board->Cell(3);
        QList<int> xs;
        clock.onSleep = [&] { xs << king->x(); };
        // Square 16 × 3 + 6 is row 0, column 3, the black king's cell 3, whose home x is 8 + 3 ×
        // 40 = 128. The third argument true asks for the mate mark.
        w.DrawSquare(16 * 3 + 6, true, true, false);
        clock.onSleep = nullptr;
        // 100, 80, 60, 40 and 20 twips to each side of x = 128.
        QCOMPARE(xs, (QList<int>{134, 121, 133, 122, 132, 124, 130, 125, 129, 126}));
        QCOMPARE(king->x(), 128);
        // The shake ends at the home x, and the king then shows picture 31, the mated black king.
        QCOMPARE(king->PictureIndexShown(), 31);
    }

    void inputQueuedDuringABlockIsDropped()
    {
        MainWindow w(false, pos, clock);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int presses = 0;
        w.btnRestart->onPress = [&] { ++presses; };
        // RunGuarded runs the lambda as the blocking command; a press posted during it must be
        // discarded, not delivered later.
        RunGuarded([&] {
            // A click that reaches the queue while the command blocks.
            QCoreApplication::postEvent(w.btnRestart,
                                        new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        });
        // Delivers anything still queued. The count staying at zero shows the posted press was
        // dropped.
        QCoreApplication::processEvents();
        QCOMPARE(presses, 0);
        // A real press after the guard still works, so input is open again once the command
        // returns.
        PressOn(w.btnRestart, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
