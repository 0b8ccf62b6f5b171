// A child program on the other end of two pipes, spoken to in text lines:
// the engine process. Reading never blocks, and what the program prints is
// read in bounded lines, so memory does not grow with its output. The process
// lives until the pipe is closed or the object ends.
#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

class QProcess;

namespace mirel {

class EnginePipe {
public:
    EnginePipe();
    ~EnginePipe();
    EnginePipe(const EnginePipe&) = delete;
    EnginePipe& operator=(const EnginePipe&) = delete;

    // Starts the program at path, with no arguments, in its own folder and
    // its own process group, so that a Ctrl+C in the terminal reaches the
    // program, which then says "quit", and not the engine directly.
    void PipeOpen(const QString& path);
    // Sends one line; the line end is added here.
    void PipeLineOutput(const QString& line);
    // The next complete line without its line end, or nothing at once when
    // none has arrived yet. Lines longer than MaxLineBytes are dropped.
    std::optional<QString> PipeLineInput();
    // Throws away every line that has arrived and not been read.
    void DiscardInput();
    // Closes the pipes and makes sure the process is gone, giving it
    // CloseGraceMs to end by itself.
    void PipeClose();
    // Ends the process at once, for an engine that is no longer trusted.
    void PipeKill();

    // False once the process has ended (or never started). Up to date as of
    // the last PipeLineInput.
    bool IsRunning() const;
    // Every line end seen, including those of dropped lines.
    quint64 LinesSeen() const { return linesSeen; }
    // Lines dropped for their length.
    quint64 NoiseLines() const { return noiseLines; }

    static constexpr int CloseGraceMs = 1000;
    static constexpr qsizetype MaxLineBytes = 64 * 1024;

private:
    // Splits what arrived into lines, at most MaxLineBytes kept of a line.
    void Take(const char* bytes, qsizetype size);

    std::unique_ptr<QProcess> process;
    std::deque<QByteArray> lines;
    QByteArray partial;
    bool dropping = false;   // the line being read is over the limit
    quint64 linesSeen = 0;
    quint64 noiseLines = 0;
};

} // namespace mirel
