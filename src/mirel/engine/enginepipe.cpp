#include "enginepipe.h"

#include "common/codepage.h"

#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace mirel {

EnginePipe::EnginePipe() = default;

EnginePipe::~EnginePipe() { PipeClose(); }

void EnginePipe::PipeOpen(const QString& path)
{
    PipeClose();
    process = std::make_unique<QProcess>();
    process->setProgram(path);
    process->setWorkingDirectory(QFileInfo(path).absolutePath());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    process->start(QIODevice::ReadWrite);
    process->waitForStarted();
}

void EnginePipe::PipeLineOutput(const QString& line)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->write(TextToAnsi(line, SystemCodePage()) + '\n');
    // Without an event loop the bytes leave only while something waits on
    // the process; a line is tiny, so this returns at once unless the
    // engine stopped reading.
    for (int tries = 0; process->bytesToWrite() > 0 && tries < 100; ++tries)
        process->waitForBytesWritten(10);
}

void EnginePipe::Take(const char* bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            ++linesSeen;
            if (dropping) {
                ++noiseLines;
                dropping = false;
            } else {
                if (partial.endsWith('\r'))
                    partial.chop(1);
                lines.push_back(partial);
            }
            partial.clear();
            continue;
        }
        if (dropping)
            continue;
        if (partial.size() >= MaxLineBytes) {
            // Nothing a program says to us is this long: drop it whole.
            dropping = true;
            partial.clear();
            partial.squeeze();
            continue;
        }
        partial.append(c);
    }
}

std::optional<QString> EnginePipe::PipeLineInput()
{
    if (!process)
        return std::nullopt;
    if (lines.empty()) {
        if (process->bytesAvailable() == 0 && process->state() != QProcess::NotRunning)
            process->waitForReadyRead(0);
        // What waits in the pipe is bounded by its capacity; read it in
        // pieces so that no piece is larger than a line may be.
        char buffer[16 * 1024];
        qint64 got = 0;
        while (lines.empty() && (got = process->read(buffer, sizeof buffer)) > 0)
            Take(buffer, got);
        if (lines.empty())
            return std::nullopt;
    }
    const QByteArray line = std::move(lines.front());
    lines.pop_front();
    return AnsiToText(line, SystemCodePage());
}

void EnginePipe::DiscardInput()
{
    while (PipeLineInput()) {
    }
}

bool EnginePipe::IsRunning() const { return process && process->state() != QProcess::NotRunning; }

void EnginePipe::PipeClose()
{
    if (!process)
        return;
    // A closed input ends a well-behaved engine after "quit"; one that does
    // not end by itself is not left behind.
    process->closeWriteChannel();
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(CloseGraceMs)) {
        process->kill();
        process->waitForFinished(CloseGraceMs);
    }
    process.reset();
    lines.clear();
    partial.clear();
    dropping = false;
}

void EnginePipe::PipeKill()
{
    if (process && process->state() != QProcess::NotRunning) {
        // The engine leads a process group of its own: whatever it started
        // goes with it.
        if (const qint64 pid = process->processId(); pid > 0)
            ::kill(pid_t(-pid), SIGKILL);
        process->kill();
        process->waitForFinished(CloseGraceMs);
    }
    PipeClose();
}

} // namespace mirel
