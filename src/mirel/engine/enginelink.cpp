/*
 * Runs a UCCI engine as a child process over a line pipe and asks it for one move at a time.
 * Launch starts the process and sends "ucci". StartEngine then waits for "ucciok", and AskEngine
 * sends the position and "go" and waits for a "bestmove" or "nobestmove" line. Each wait polls the
 * pipe, runs keepAlive, sleeps and checks Closing and its time limits. The launched and started
 * flags record how far the handshake has got. Discard and StopEngine clear both flags, so the next
 * request starts a fresh process.
 */
#include "enginelink.h"

#include "common/clock.h"
#include "probe.h"

using namespace Qt::StringLiterals;

namespace mirel {
QString MoveToCoord(int32_t move)
{
    const xiangqi::CoordText text = xiangqi::MoveToCoord(xiangqi::Move(move));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Only the first five characters are parsed, so any words after the move on a longer line never
// reach the parser.
int32_t CoordToMove(QStringView text)
{
    // Only Latin-1 text can name a move; anything else stays unreadable.
    const QByteArray latin = text.left(5).toLatin1();
    return int32_t(xiangqi::CoordToMove(std::string_view(latin.constData(), size_t(latin.size()))));
}

// Returns 0 when the prefix is missing. AskEngine treats a 0 move as BadReply.
int32_t BestMoveOfLine(QStringView line)
{
    constexpr QStringView prefix = u"bestmove ";
    if (!line.startsWith(prefix))
        return 0;
    return CoordToMove(line.mid(prefix.size()));
}

EngineLink::EngineLink(Clock& clock, const QString& path) : clock(clock), path(path) {}

void EngineLink::Poll()
{
    if (keepAlive)
        keepAlive();
    clock.Sleep(PollIntervalMs);
}

// Any earlier process is killed first. The launch time is recorded here, so the handshake limit
// counts from the "ucci" line even when StartEngine comes later.
void EngineLink::Launch()
{
    Discard();
    if (GetAppType(path) != AppUsable)
        return;
    enginePipe.PipeOpen(path);
    enginePipe.PipeLineOutput(u"ucci"_s);
    launchedAt = clock.TimeOfDay();
    launched = true;
}

EngineProblem EngineLink::StartEngine()
{
    if (!launched)
        Launch();
    if (!launched)
        return EngineProblem::Missing;
    // The flag is cleared at once, so a failed handshake makes the next call launch again.
    launched = false;
    const double t0 = launchedAt;
    for (;;) {
        if (const auto line = enginePipe.PipeLineInput()) {
            if (*line == u"ucciok"_s) {
                started = true;
                return EngineProblem::None;
            }
            continue;
        }
        // An engine that has ended will never say it: no need to wait.
        if (!enginePipe.IsRunning())
            break;
        if (Closing()) {
            Discard();
            return EngineProblem::Aborted;
        }
        Poll();
        if (SecondsSince(t0, clock.TimeOfDay()) > HandshakeTimeLimit)
            break;
    }
    // A slow or ended engine is sent "quit" and closed rather than killed.
    StopEngine();
    return EngineProblem::NoHandshake;
}

// History entry 0 is skipped and only the low 16 bits of each move are used. With moveCount 3 the
// line ends " moves a b", where a and b are entries 1 and 2.
QString EngineLink::PositionLine(const QString& puzzleText, const BoardPos& pos)
{
    QString line = u"position fen "_s + puzzleText;
    if (pos.moveCount > 1) {
        line += u" moves"_s;
        for (int i = 1; i < pos.moveCount && i < 1024; ++i)
            line += u' ' + MoveToCoord(pos.history[i].move & 0xffff);
    }
    return line;
}

EngineAnswer EngineLink::AskEngine(const QString& puzzleText, const BoardPos& pos)
{
    if (Closing())
        return {0, EngineProblem::Aborted};
    if (onBusy)
        onBusy(true);
    EngineAnswer answer;
    // The handshake runs again whenever the process is no longer running.
    if (!started || !enginePipe.IsRunning())
        answer.problem = StartEngine();
    if (answer.problem == EngineProblem::None) {
        // Only a line that follows this request's "go" answers it.
        enginePipe.DiscardInput();
        enginePipe.PipeLineOutput(PositionLine(puzzleText, pos));
        enginePipe.PipeLineOutput(GoCommand);
        const double t0 = clock.TimeOfDay();
        double lastLineAt = t0;
        double stopSentAt = -1;
        quint64 linesSeen = enginePipe.LinesSeen();
        for (;;) {
            if (const auto line = enginePipe.PipeLineInput()) {
                if (line->startsWith(u"bestmove"_s)) {
                    answer.move = BestMoveOfLine(*line);
                    if (answer.move == 0)
                        answer.problem = EngineProblem::BadReply;
                    break;
                }
                if (line->startsWith(u"nobestmove"_s)) {
                    answer.problem = EngineProblem::NoMove;
                    break;
                }
                continue;
            }
            if (!enginePipe.IsRunning()) {
                answer.problem = EngineProblem::Ended;
                break;
            }
            if (Closing()) {
                answer.problem = EngineProblem::Aborted;
                break;
            }
            Poll();
            const double now = clock.TimeOfDay();
            // Every new line resets the silence clock, not only "bestmove". So Silent means no
            // output at all for SilenceLimit seconds.
            if (enginePipe.LinesSeen() != linesSeen) {
                linesSeen = enginePipe.LinesSeen();
                lastLineAt = now;
            }
            if (SecondsSince(lastLineAt, now) > SilenceLimit) {
                answer.problem = EngineProblem::Silent;
                break;
            }
            // After AnswerTimeLimit, "stop" is sent once. The engine then has StopGrace seconds to
            // answer before the request gives up as Unanswered.
            if (stopSentAt < 0 && SecondsSince(t0, now) > AnswerTimeLimit) {
                enginePipe.PipeLineOutput(u"stop"_s);
                stopSentAt = now;
            } else if (stopSentAt >= 0 && SecondsSince(stopSentAt, now) > StopGrace) {
                answer.problem = EngineProblem::Unanswered;
                break;
            }
        }
    }
    // The engine survives only None, NoMove and Aborted. Any other problem kills it, so the next
    // request relaunches it.
    switch (answer.problem) {
    case EngineProblem::None:
    case EngineProblem::NoMove:
    case EngineProblem::Aborted:
        break;
    default:
        Discard();
        break;
    }
    if (onBusy)
        onBusy(false);
    return answer;
}

void EngineLink::ReplyRefused() { Discard(); }

void EngineLink::Discard()
{
    enginePipe.PipeKill();
    launched = started = false;
}

// Unlike Discard, this asks the engine to quit before closing the pipe.
void EngineLink::StopEngine()
{
    enginePipe.PipeLineOutput(u"quit"_s);
    enginePipe.PipeClose();
    launched = started = false;
}

} // namespace mirel
