/*
 * Builds the game's main window in one of two fixed sizes, chosen once by large: a menu bar of
 * named actions, a board view at the client's origin, four buttons that act on press, and a text
 * strip at fixed pixel places. The constructor builds the menus before the controls and only then
 * fixes the window to its size hint, so the size takes in both. Drawing and animation calls pass
 * straight through to the board view, and the Enable methods switch each menu entry together with
 * its button. Closing the window runs onUnload at most once.
 */
#include "mainwindow.h"

#include "common/bilingual.h"
#include "common/icons.h"
#include "common/prompts.h"
#include "display/boardview.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

// Pictures of the large window's buttons, drawn on a 24-unit square.
QIcon ArrowIcon(int kind)
{
    // The image is premultiplied ARGB filled with transparency, so only the strokes show on the
    // button.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // One round-capped pen draws both the shaft and the head; with no brush set, the head stays an
    // open chevron.
    p.setPen(QPen(QColor(40, 90, 160), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    QPolygonF head;
    // Any kind other than 0 or 1 draws the straight arrow. BuildControls passes 0, 1 and 2.
    switch (kind) {
    case 0:   // take back: a hooked arrow pointing left
        path.moveTo(20, 18);
        path.cubicTo(20, 8, 14, 8, 6, 8);
        head << QPointF(9, 3.5) << QPointF(3.5, 8) << QPointF(9, 12.5);
        break;
    case 1:   // try again: a circle with an arrow head
        path.arcMoveTo(QRectF(4, 4, 16, 16), 60);
        // Starting at 60 degrees and sweeping 290 leaves a 70-degree gap on the right. The head
        // drawn below sits at the 60-degree end of the arc.
        path.arcTo(QRectF(4, 4, 16, 16), 60, 290);
        head << QPointF(15.5, 2.5) << QPointF(17.5, 7.5) << QPointF(12, 8.5);
        break;
    default:  // next: an arrow pointing right
        path.moveTo(4, 12);
        path.lineTo(18, 12);
        head << QPointF(13, 6.5) << QPointF(19.5, 12) << QPointF(13, 17.5);
        break;
    }
    p.drawPath(path);
    p.drawPolyline(head);
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

// Sets the object name from name, and adds a shortcut only when key is non-empty, so the default
// leaves the entry without one.
QAction* AddEntry(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    return action;
}

QVector<QAction*> AddArray(QMenu* menu, const char* name, const QStringList& captions, bool checkable)
{
    QVector<QAction*> entries;
    for (int i = 0; i < captions.size(); ++i) {
        QAction* action = menu->addAction(captions[i]);
        // Each name is the base plus the index, so entry 2 of "mnOptionsAnimation" is named
        // "mnOptionsAnimation2" and the vector index equals that suffix.
        action->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
        action->setCheckable(checkable);
        entries.append(action);
    }
    return entries;
}

} // namespace

PressButton::PressButton(const QString& caption, QWidget* parent) : QToolButton(parent)
{
    setText(caption);
    // Tab may reach it, a click never gives it the focus.
    setFocusPolicy(Qt::TabFocus);
}

// The button acts on press rather than on click. The event is accepted even on a disabled button,
// so it goes no further, and onPress, when set, runs only for an enabled one.
void PressButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!isEnabled())
        return;
    // Switching the button off and on moves the keyboard focus away from it.
    setEnabled(false);
    setEnabled(true);
    if (onPress)
        onPress();
}

// Release is accepted without reaching QToolButton, which never sees a whole click either, so
// onPress is the button's only mouse action.
void PressButton::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void PressButton::keyPressEvent(QKeyEvent* event)
{
    // Space and Enter do nothing on these buttons; Tab still moves on.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
    else
        QToolButton::keyPressEvent(event);
}

// Menus come before the controls and the fixed size comes last, so sizeHint already counts the
// menu bar and the client's fixed size. With the maximize hint removed as well, the window keeps a
// single size.
MainWindow::MainWindow(bool large, const BoardPos& pos, Clock& clock, QWidget* parent)
    : QMainWindow(parent), large(large)
{
    setObjectName(large ? u"frmMainLarge"_s : u"frmMainSmall"_s);
    setWindowTitle(ProgramTitle());
    setWindowIcon(WindowIcon());
    // The window font of the design; fontconfig maps it to an installed CJK font.
    setFont(QFont(u"宋体"_s, 9));
    BuildMenus();
    BuildControls(pos, clock);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setFixedSize(sizeHint());
}

// Client area size: 520 by 640 pixels large, 376 by 480 small. BuildControls places every control
// inside it.
QSize MainWindow::ClientSize(bool large) { return large ? QSize(520, 640) : QSize(376, 480); }

void MainWindow::BuildMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* game = bar->addMenu(u"游戏(&G)"_s);
    game->setObjectName(u"mnGame"_s);
    // Ctrl with O, N, R, H and T in the game menu, and with S for saving, are the only shortcuts
    // set here.
    mnGameSelect = AddEntry(game, "mnGameSelect", u"选关(&O)..."_s, QKeySequence(u"Ctrl+O"_s));
    mnGameNext = AddEntry(game, "mnGameNext", u"下一关(&N)"_s, QKeySequence(u"Ctrl+N"_s));
    mnGameRestart = AddEntry(game, "mnGameRestart", u"再试一次(&R)"_s, QKeySequence(u"Ctrl+R"_s));
    game->addSeparator();
    mnGameVantor = AddEntry(game, "mnGameVantor", u"用Vantor打开(&X)"_s);
    game->addSeparator();
    mnGameHint = AddEntry(game, "mnGameHint", u"提示(&H)"_s, QKeySequence(u"Ctrl+H"_s));
    mnGameRetract = AddEntry(game, "mnGameRetract", u"悔棋(&T)"_s, QKeySequence(u"Ctrl+T"_s));
    game->addSeparator();
    mnGameExit = AddEntry(game, "mnGameExit", u"离开(&X)"_s);

    QMenu* users = bar->addMenu(u"用户中心(&U)"_s);
    users->setObjectName(u"mnUsers"_s);
    mnUsersSave = AddEntry(users, "mnUsersSave", u"提交存档(&S)"_s, QKeySequence(u"Ctrl+S"_s));
    mnUsersLoad = AddEntry(users, "mnUsersLoad", u"获取存档(&L)"_s);
    users->addSeparator();
    mnUsersRank = AddEntry(users, "mnUsersRank", u"排名(&R)..."_s);
    mnUsersCenter = AddEntry(users, "mnUsersCenter", u"用户中心首页(&C)"_s);
    users->addSeparator();
    // Unlike the other menus, this submenu is kept as a member. It holds two arrays of entries
    // with a separator between them.
    mnUsersHelp = users->addMenu(u"求助(&H)"_s);
    mnUsersHelp->setObjectName(u"mnUsersHelp"_s);
    mnUsersShare = AddArray(mnUsersHelp, "mnUsersShare",
                            {u"QQ空间(&Q)"_s, u"新浪微博(&S)"_s, u"开心网(&K)"_s, u"人人网(&R)"_s}, false);
    mnUsersHelp->addSeparator();
    mnUsersPublish = AddArray(mnUsersHelp, "mnUsersPublish",
                              {u"百度知道(&Z)"_s, u"百度贴吧象棋吧(&T)"_s, u"其他网站(&O)"_s}, false);

    QMenu* mobile = bar->addMenu(u"手机版(&M)"_s);
    mobile->setObjectName(u"mnMobile"_s);
    mnMobileSave = AddEntry(mobile, "mnMobileSave", u"提交存档到手机(&S)..."_s);
    mnMobileLoad = AddEntry(mobile, "mnMobileLoad", u"从手机获取存档(&L)..."_s);
    mobile->addSeparator();
    mnMobileDownload = AddEntry(mobile, "mnMobileDownload", u"下载手机版(&D)"_s);

    QMenu* options = bar->addMenu(u"选项(&O)"_s);
    options->setObjectName(u"mnOptions"_s);
    QMenu* gui = options->addMenu(u"窗口(&W)"_s);
    gui->setObjectName(u"mnOptionsGui"_s);
    mnOptionsGuiSmall = AddEntry(gui, "mnOptionsGuiSmall", u"小(&S)"_s);
    mnOptionsGuiLarge = AddEntry(gui, "mnOptionsGuiLarge", u"大(&L)"_s);
    // Both size entries are checkable but form no group here, so nothing in this file keeps only
    // one of them checked.
    mnOptionsGuiSmall->setCheckable(true);
    mnOptionsGuiLarge->setCheckable(true);
    QMenu* boards = options->addMenu(u"棋盘(&B)"_s);
    boards->setObjectName(u"mnOptionsBoard_"_s);
    QStringList boardCaptions{u"栎木(&A)"_s, u"绿色大理石(&B)"_s, u"白色大理石(&C)"_s, u"再生纸(&D)"_s,
                              u"画布(&E)"_s, u"水滴(&F)"_s};
    // The board list depends on the size: large gets seven entries and small twelve. The same
    // caption can therefore have a different index; 浅红象棋 is entry 6 large and entry 11 small.
    if (large)
        boardCaptions << u"浅红象棋(&L)"_s;
    else
        boardCaptions << u"蓝天白云(&G)"_s << u"象棋演播室(&H)"_s << u"弈天棋缘(&I)"_s << u"梦入神机(&J)"_s
                      << u"纵马奔流(&K)"_s << u"浅红象棋(&L)"_s;
    mnOptionsBoard = AddArray(boards, "mnOptionsBoard", boardCaptions, true);
    QMenu* pieces = options->addMenu(u"棋子(&P)"_s);
    pieces->setObjectName(u"mnOptionsPieces_"_s);
    QStringList pieceCaptions{u"木刻(&A)"_s, u"精致(&B)"_s, u"光泽(&C)"_s};
    // Pieces likewise: three styles large, seven small, with the first three shared at the same
    // indexes.
    if (!large)
        pieceCaptions << u"象棋演播室(&D)"_s << u"弈天棋缘(&E)"_s << u"梦入神机(&F)"_s << u"纵马奔流(&G)"_s;
    mnOptionsPieces = AddArray(pieces, "mnOptionsPieces", pieceCaptions, true);
    QMenu* animation = options->addMenu(u"走棋动画(&A)"_s);
    animation->setObjectName(u"mnOptionsAnimation_"_s);
    mnOptionsAnimation = AddArray(animation, "mnOptionsAnimation",
                                  {u"无(&A)"_s, u"快(&B)"_s, u"稍快(&C)"_s, u"中速(&D)"_s, u"稍慢(&E)"_s,
                                   u"慢(&F)"_s},
                                  true);
    mnOptionsSounds = AddEntry(options, "mnOptionsSounds", u"音效(&S)"_s);
    mnOptionsSounds->setCheckable(true);
    QMenu* music = options->addMenu(u"音乐(&M)"_s);
    music->setObjectName(u"mnOptionsMusic_"_s);
    mnOptionsMusic = AddArray(music, "mnOptionsMusic",
                              {u"无声(&A)"_s, u"紧张(&B)"_s, u"风趣(&C)"_s, u"巴赫(&D)"_s, u"莫扎特一(&E)"_s,
                               u"莫扎特四(&F)"_s, u"贝多芬(&G)"_s, u"李斯特(&H)"_s, u"柴可夫斯基(&I)"_s,
                               u"德沃夏克(&J)"_s, u"马里奥一(&K)"_s, u"马里奥二(&L)"_s, u"仙剑奇侠传(&M)"_s,
                               u"望江南(&N)"_s},
                              true);
    options->addSeparator();
    QMenu* language = options->addMenu(u"语言/&Language"_s);
    language->setObjectName(u"mnOptionsLanguage_"_s);
    mnOptionsLanguage = AddArray(language, "mnOptionsLanguage",
                                 {u"简体中文/&Simplified Chinese"_s, u"繁体中文/&Traditional Chinese"_s}, true);

    QMenu* help = bar->addMenu(u"帮助(&H)"_s);
    help->setObjectName(u"mnHelp"_s);
    mnHelpQuote = AddEntry(help, "mnHelpQuote", u"名言(&Q)"_s);
    help->addSeparator();
    QMenu* share = help->addMenu(u"推荐给好友(&F)"_s);
    share->setObjectName(u"mnHelpShare_"_s);
    mnHelpShare = AddArray(share, "mnHelpShare",
                           {u"QQ空间(&Q)"_s, u"新浪微博(&S)"_s, u"开心网(&K)"_s, u"人人网(&R)"_s}, false);
    // Element 4 of the array is the separator.
    QAction* separator = share->addSeparator();
    // Naming the separator by hand keeps the array's name-plus-index pattern, so the entry added
    // next is mnHelpShare5 at index 5.
    separator->setObjectName(u"mnHelpShare4"_s);
    mnHelpShare.append(separator);
    mnHelpShare.append(AddEntry(share, "mnHelpShare5", u"其他网站(&O)"_s));
    help->addSeparator();
    mnHelpUpdate = AddEntry(help, "mnHelpUpdate", u"检查最新版本(&P)"_s);
    mnHelpHome = AddEntry(help, "mnHelpHome", u"Qorvan(&H)"_s);
    mnHelpSuggest = AddEntry(help, "mnHelpSuggest", u"意见反馈(&S)"_s);
    help->addSeparator();
    mnHelpAbout = AddEntry(help, "mnHelpAbout", u"关于Vantor(&A)"_s);

    // Exit is the only entry wired here. It closes the window, which runs closeEvent and so
    // onUnload.
    connect(mnGameExit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::BuildControls(const BoardPos& pos, Clock& clock)
{
    auto* client = new QWidget(this);
    client->setObjectName(u"client"_s);
    // The client's fixed size is what the window's size hint is then built on.
    client->setFixedSize(ClientSize(large));
    setCentralWidget(client);

    // Geometry in pixels of the window's client area.
    struct Place { int x, y, w, h; };
    // Large: one row at y 576, 65 high, running hint, retract, strip, restart, next, each
    // overlapping its neighbour by one pixel (hint spans x 0 to 73, retract starts at 72). Small:
    // hint above retract on the left and restart above next on the right, in rows at y 416 and
    // 448, with the 249-wide strip between them spanning both rows.
    const Place hint = large ? Place{0, 576, 73, 65} : Place{0, 416, 65, 33};
    const Place retract = large ? Place{72, 576, 65, 65} : Place{0, 448, 65, 33};
    const Place restart = large ? Place{384, 576, 65, 65} : Place{312, 416, 65, 33};
    const Place next = large ? Place{448, 576, 73, 65} : Place{312, 448, 65, 33};
    const Place strip = large ? Place{136, 576, 249, 65} : Place{64, 416, 249, 65};

    board = new BoardView(large, pos, clock, client);
    board->move(0, 0);

    // Every button has the client as its parent. Large buttons show their text under a 24-unit
    // icon.
    auto makeButton = [&](const char* name, const QString& caption, const Place& at) {
        auto* button = new PressButton(caption, client);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(at.x, at.y, at.w, at.h);
        if (large) {
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setIconSize(QSize(24, 24));
        }
        return button;
    };
    btnHint = makeButton("btnHint", u"提示"_s, hint);
    btnRetract = makeButton("btnRetract", u"悔棋"_s, retract);
    btnRestart = makeButton("btnRestart", u"再试一次"_s, restart);
    btnNext = makeButton("btnNext", u"下一关"_s, next);
    if (large) {
        // The bulb is drawn at 32, and the icon size is raised to match, replacing the 24 set by
        // makeButton.
        btnHint->setIcon(QIcon(QPixmap::fromImage(IconImage(IconBulb, 32))));
        btnHint->setIconSize(QSize(32, 32));
        btnRetract->setIcon(ArrowIcon(0));
        btnRestart->setIcon(ArrowIcon(1));
        btnNext->setIcon(ArrowIcon(2));
    }

    // The strip shows text only: no frame, no scroll bars, and clicked links are not followed.
    web = new QTextBrowser(client);
    web->setObjectName(u"web"_s);
    web->setGeometry(strip.x, strip.y, strip.w, strip.h);
    web->setFrameShape(QFrame::NoFrame);
    web->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    web->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    web->setOpenLinks(false);

    // Tab goes hint, retract, restart, next, then the strip, in either layout.
    setTabOrder(btnHint, btnRetract);
    setTabOrder(btnRetract, btnRestart);
    setTabOrder(btnRestart, btnNext);
    setTabOrder(btnNext, web);
}

void MainWindow::SetCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::EnableNext(bool on)
{
    // Menu entry and button are switched together, so neither offers an action the other refuses.
    mnGameNext->setEnabled(on);
    btnNext->setEnabled(on);
}

void MainWindow::EnableHint(bool on)
{
    mnGameHint->setEnabled(on);
    btnHint->setEnabled(on);
}

void MainWindow::EnableRetract(bool on)
{
    mnGameRetract->setEnabled(on);
    btnRetract->setEnabled(on);
}

void MainWindow::EnableVantor(bool on) { mnGameVantor->setEnabled(on); }

void MainWindow::DrawSquare(int sq, bool selected, bool mateMark, bool refreshNow)
{
    // Board drawing goes straight to the board view; the window keeps no board state of its own.
    board->DrawSquare(sq, selected, mateMark, refreshNow);
}

void MainWindow::DrawBoard() { board->DrawBoard(); }

void MainWindow::AnimateMove(int32_t move, int steps) { board->AnimateMove(move, steps); }

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter has no default button to press here.
    event->accept();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The unload never cancels.
    event->accept();
    // unloaded makes onUnload run once, even if the window is closed again, for example by Exit
    // after a close from the system. main turns off quitting when the last window closes, so
    // ending the program rests with this handler.
    if (!unloaded) {
        unloaded = true;
        if (onUnload)
            onUnload();
    }
}

} // namespace mirel
