#include "mainwindow.h"

#include "common/bilingual.h"
#include "common/icons.h"

#include <QCloseEvent>

namespace mirel {

MainWindow::MainWindow(bool large, QWidget* parent) : QMainWindow(parent), large(large)
{
    setObjectName(large ? QStringLiteral("frmMainLarge") : QStringLiteral("frmMainSmall"));
    setWindowTitle(ProgramTitle());
    setWindowIcon(WindowIcon());
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientSize(large));
    setCentralWidget(client);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setFixedSize(sizeHint());
}

QSize MainWindow::ClientSize(bool large) { return large ? QSize(520, 640) : QSize(376, 480); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The unload never cancels.
    event->accept();
    if (!unloaded) {
        unloaded = true;
        if (onUnload)
            onUnload();
    }
}

} // namespace mirel
