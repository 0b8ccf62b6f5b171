// Test doubles for the program's services: a set clock, message boxes that
// record what they were asked and answer from a queue, and an in-memory
// settings store.
#pragma once

#include "settings/settingsstore.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "display/soundplayer.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QThread>
#include <deque>

namespace mirel::test {

class FakeClock final : public Clock {
public:
    double now = 36000.0;   // 10:00
    QDate today = QDate(2026, 12, 12);
    bool realSleep = false; // also wait for real, for a peer process to answer
    double scale = 1.0;     // clock seconds that pass per second slept
    double TimeOfDay() const override { return now; }
    QDate Today() const override { return today; }
    // Sleeping moves the clock on, wrapping at midnight.
    void Sleep(int milliseconds) override
    {
        // A real wait of one millisecond lets a peer process answer a poll;
        // longer waits pass in no time.
        if (realSleep)
            QThread::msleep(1);
        now += milliseconds * scale / 1000.0;
        if (now >= SecondsPerDay) {
            now -= SecondsPerDay;
            today = today.addDays(1);
        }
    }
};

struct ShownBox {
    QString kind;      // "message", "icon" or "input"
    QString text;
    QString caption;   // for icon boxes and input boxes
    int styleOrIcon = 0;
};

class RecordingPrompts final : public Prompts {
public:
    QList<ShownBox> shown;
    std::deque<int> answers;                  // for MessageBox; AnswerOk/AnswerYes when empty
    QStringList inputs;                       // a null text cancels; cancel when empty

    int MessageBox(const QString& text, int style) override
    {
        shown.append({QStringLiteral("message"), text, QString(), style});
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return style == StyleQuestion ? AnswerYes : AnswerOk;
    }
    int IconBox(const QString& text, const QString& caption, int icon) override
    {
        shown.append({QStringLiteral("icon"), text, caption, icon});
        return AnswerOk;
    }
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString&) override
    {
        shown.append({QStringLiteral("input"), prompt, title, 0});
        const QString v = inputs.isEmpty() ? QString() : inputs.takeFirst();
        if (v.isNull())
            return std::nullopt;
        return v;
    }
};

class MemorySettingsStore final : public SettingsStore {
public:
    QMap<QString, QString> values;   // "App/Section/Key" -> value
    QStringList writes;              // keys in the order written
    int flushes = 0;
    // What another copy of the program has saved meanwhile; like a file
    // that the real store re-reads, it shows in values from the next Flush.
    QMap<QString, QString> otherCopy;

    static QString Path(const QString& a, const QString& s, const QString& k) { return a + u'/' + s + u'/' + k; }
    QString Read(const QString& a, const QString& s, const QString& k, const QString& def) override
    {
        return values.value(Path(a, s, k), def);
    }
    void Write(const QString& a, const QString& s, const QString& k, const QString& v) override
    {
        values.insert(Path(a, s, k), v);
        writes.append(Path(a, s, k));
        unflushed.insert(Path(a, s, k));
    }
    void Flush() override
    {
        ++flushes;
        // Merged key by key, as the real store does: what this copy wrote
        // since its last flush goes over the other copy's values.
        for (auto it = otherCopy.cbegin(); it != otherCopy.cend(); ++it)
            if (!unflushed.contains(it.key()))
                values.insert(it.key(), it.value());
        otherCopy.clear();
        unflushed.clear();
    }
    // Whether something written has not been flushed yet.
    bool HasUnflushed() const { return !unflushed.isEmpty(); }

private:
    QSet<QString> unflushed;
};

// Remembers every file it was asked to play, and every stop.
class RecordingSoundPlayer final : public SoundPlayer {
public:
    QStringList played;
    int stops = 0;
    void PlayFile(const QString& path) override { played.append(path); }
    void StopAll() override { ++stops; }
};

} // namespace mirel::test
