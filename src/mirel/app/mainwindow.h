// The main window, in its small or large size: the board, four buttons, the
// advert strip and the menu bar. It holds its controls under their own names
// and shows what level play asks; every command is routed by the program,
// which connects to the actions and buttons here. Closing the window by its
// frame or by Exit is the unload that ends the idle loop.
#pragma once

#include "play/levelview.h"

#include <QMainWindow>
#include <QToolButton>
#include <QVector>
#include <functional>

class QAction;
class QMenu;
class QTextBrowser;

namespace mirel {

class BoardView;
class Clock;

// A button that acts when any mouse button goes down on it. It never keeps
// the focus, and the keyboard cannot press it.
class PressButton final : public QToolButton {
public:
    PressButton(const QString& caption, QWidget* parent);
    std::function<void()> onPress;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class MainWindow final : public QMainWindow, public LevelView {
public:
    MainWindow(bool large, const BoardPos& pos, Clock& clock, QWidget* parent = nullptr);

    bool IsLarge() const { return large; }
    // The client area below the menu bar, in pixels.
    static QSize ClientSize(bool large);

    // LevelView
    void SetCaption(const QString& caption) override;
    void EnableNext(bool on) override;
    void EnableHint(bool on) override;
    void EnableRetract(bool on) override;
    void EnableVantor(bool on) override;
    void DrawSquare(int sq, bool selected, bool mateMark, bool refreshNow) override;
    void DrawBoard() override;
    void AnimateMove(int32_t move, int steps) override;

    // Called once when the window is unloaded, by its frame or by Exit.
    std::function<void()> onUnload;

    BoardView* board = nullptr;
    PressButton* btnHint = nullptr;
    PressButton* btnRetract = nullptr;
    PressButton* btnRestart = nullptr;
    PressButton* btnNext = nullptr;
    QTextBrowser* web = nullptr;

    QAction* mnGameSelect = nullptr;
    QAction* mnGameNext = nullptr;
    QAction* mnGameRestart = nullptr;
    QAction* mnGameVantor = nullptr;
    QAction* mnGameHint = nullptr;
    QAction* mnGameRetract = nullptr;
    QAction* mnGameExit = nullptr;
    QAction* mnUsersSave = nullptr;
    QAction* mnUsersLoad = nullptr;
    QAction* mnUsersRank = nullptr;
    QAction* mnUsersCenter = nullptr;
    QMenu* mnUsersHelp = nullptr;
    QVector<QAction*> mnUsersShare;
    QVector<QAction*> mnUsersPublish;
    QAction* mnMobileSave = nullptr;
    QAction* mnMobileLoad = nullptr;
    QAction* mnMobileDownload = nullptr;
    QAction* mnOptionsGuiSmall = nullptr;
    QAction* mnOptionsGuiLarge = nullptr;
    QVector<QAction*> mnOptionsBoard;
    QVector<QAction*> mnOptionsPieces;
    QVector<QAction*> mnOptionsAnimation;
    QAction* mnOptionsSounds = nullptr;
    QVector<QAction*> mnOptionsMusic;
    QVector<QAction*> mnOptionsLanguage;
    QAction* mnHelpQuote = nullptr;
    QVector<QAction*> mnHelpShare;
    QAction* mnHelpUpdate = nullptr;
    QAction* mnHelpHome = nullptr;
    QAction* mnHelpSuggest = nullptr;
    QAction* mnHelpAbout = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenus();
    void BuildControls(const BoardPos& pos, Clock& clock);

    bool large;
    bool unloaded = false;
};

} // namespace mirel
