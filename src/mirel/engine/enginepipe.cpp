#include "enginepipe.h"

#include "common/codepage.h"

#include <QFileInfo>
#include <QProcess>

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

std::optional<QString> EnginePipe::PipeLineInput()
{
    if (!process)
        return std::nullopt;
    qsizetype end = received.indexOf('\n');
    if (end < 0) {
        if (process->state() != QProcess::NotRunning)
            process->waitForReadyRead(0);
        received += process->readAllStandardOutput();
        end = received.indexOf('\n');
        if (end < 0)
            return std::nullopt;
    }
    QByteArray line = received.left(end);
    received.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return AnsiToText(line, SystemCodePage());
}

bool EnginePipe::IsRunning()
{
    if (!process)
        return false;
    // The state is only brought up to date by a wait call.
    process->waitForReadyRead(0);
    return process->state() != QProcess::NotRunning;
}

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
    received.clear();
}

} // namespace mirel
