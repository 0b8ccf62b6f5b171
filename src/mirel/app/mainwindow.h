// The main window, in its small or large size. It owns its controls and
// forwards every event to the program's handlers; closing it by its frame is
// the unload that ends the idle loop.
#pragma once

#include <QMainWindow>
#include <functional>

namespace mirel {

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(bool large, QWidget* parent = nullptr);

    bool IsLarge() const { return large; }
    // The client area below the menu bar, in pixels.
    static QSize ClientSize(bool large);

    // Called once when the window is unloaded, by its frame or by Exit.
    std::function<void()> onUnload;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool large;
    bool unloaded = false;
};

} // namespace mirel
