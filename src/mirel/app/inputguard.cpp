/*
 * Runs a command and then, only at the outermost nesting level, flushes the queued events through
 * an application-wide filter. The filter drops mouse, key, wheel and touch events, so input that
 * piled up while the command blocked the thread is thrown away, while painting and timer events
 * are still delivered.
 */
#include "inputguard.h"

#include <QCoreApplication>
#include <QEvent>

namespace mirel {
namespace {

class InputSwallower final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }
};

int depth = 0;

} // namespace

void RunGuarded(const std::function<void()>& command)
{
    // A command may open a dialog whose own guarded commands nest here; only
    // the outermost one sweeps.
    ++depth;
    command();
    --depth;
    if (depth > 0 || !QCoreApplication::instance())
        return;
    InputSwallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The filter lives in this stack frame, so it must be removed before the function returns.
    QCoreApplication::instance()->removeEventFilter(&swallower);
}

} // namespace mirel
