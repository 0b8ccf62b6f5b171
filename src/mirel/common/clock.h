// The time of day, today's date and short waits of the user-interface thread,
// behind an interface so that tests run with a set clock and no real sleeps.
#pragma once

#include <QDate>
#include <QString>

namespace mirel {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, 0 <= t < 86400, with sub-second precision.
    virtual double TimeOfDay() const = 0;
    virtual QDate Today() const = 0;
    // A plain sleep of the calling thread; nothing is pumped meanwhile.
    virtual void Sleep(int milliseconds) = 0;
};

class SystemClock final : public Clock {
public:
    double TimeOfDay() const override;
    QDate Today() const override;
    void Sleep(int milliseconds) override;
};

constexpr double SecondsPerDay = 86400.0;

// Seconds from start to now, both times of day; a clock that has passed
// midnight since start counts the day it wrapped.
double SecondsSince(double start, double now);

// The stored form of a date, and today's in that form.
QString DateText(const QDate& date);

} // namespace mirel
