/*
 * The system clock reads Qt's local time and date, and it sleeps the calling thread through
 * QThread.
 */
#include "clock.h"

#include <QDateTime>
#include <QThread>

namespace mirel {

double SystemClock::TimeOfDay() const
{
    const QTime t = QTime::currentTime();
    return t.msecsSinceStartOfDay() / 1000.0;
}

QDate SystemClock::Today() const { return QDate::currentDate(); }

void SystemClock::Sleep(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

double SecondsSince(double start, double now)
{
    // A now below start means midnight has passed: start 86390 and now 5 give 5 + 86400 - 86390 =
    // 15 seconds.
    return now < start ? now + SecondsPerDay - start : now - start;
}

QString DateText(const QDate& date) { return date.toString(Qt::ISODate); }

} // namespace mirel
