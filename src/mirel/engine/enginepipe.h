// A child program on the other end of two pipes, spoken to in text lines:
// the engine process. Reading never blocks; the process lives until the pipe
// is closed or the object ends.
#pragma once

#include <QByteArray>
#include <QString>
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

    // Starts the program at path, with no arguments, in its own folder.
    void PipeOpen(const QString& path);
    // Sends one line; the line end is added here.
    void PipeLineOutput(const QString& line);
    // The next complete line without its line end, or nothing at once when
    // none has arrived yet.
    std::optional<QString> PipeLineInput();
    // Closes the pipes and makes sure the process is gone.
    void PipeClose();

    // False once the process has ended (or never started).
    bool IsRunning();

    // How long PipeClose lets the process end by itself before killing it.
    static constexpr int CloseGraceMs = 1000;

private:
    std::unique_ptr<QProcess> process;
    QByteArray received;
};

} // namespace mirel
