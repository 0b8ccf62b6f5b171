#include "enginelink.h"

#include "common/clock.h"
#include "probe.h"

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

QChar FileLetter(int square) { return QChar(94 + square % 16); }
QChar RankDigit(int square) { return QChar(60 - square / 16); }

bool IsFileLetter(QChar c) { return c >= u'a' && c <= u'i'; }
bool IsRankDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

QString MoveToCoord(int32_t move)
{
    const int src = MoveSrc(move), dst = MoveDst(move);
    const QChar text[4] = {FileLetter(src), RankDigit(src), FileLetter(dst), RankDigit(dst)};
    return QString(text, 4);
}

int32_t CoordToMove(QStringView text)
{
    if (text.size() < 4)
        return 0;
    const int src = 16 * (60 - text[1].unicode()) + text[0].unicode() - 94;
    const int dst = 16 * (60 - text[3].unicode()) + text[2].unicode() - 94;
    if (src < 0 || src > 255 || dst < 0 || dst > 255)
        return 0;
    return PackMove(src, dst);
}

int32_t BestMoveOfLine(QStringView line)
{
    constexpr QStringView prefix = u"bestmove ";
    if (!line.startsWith(prefix))
        return 0;
    const QStringView text = line.mid(prefix.size());
    if (text.size() < 4 || (text.size() > 4 && text[4] != u' '))
        return 0;
    if (!IsFileLetter(text[0]) || !IsRankDigit(text[1]) || !IsFileLetter(text[2]) || !IsRankDigit(text[3]))
        return 0;
    return CoordToMove(text);
}

EngineLink::EngineLink(Clock& clock, const QString& path) : clock(clock), path(path) {}

void EngineLink::Poll()
{
    if (keepAlive)
        keepAlive();
    clock.Sleep(PollIntervalMs);
}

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
    StopEngine();
    return EngineProblem::NoHandshake;
}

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
            if (enginePipe.LinesSeen() != linesSeen) {
                linesSeen = enginePipe.LinesSeen();
                lastLineAt = now;
            }
            if (SecondsSince(lastLineAt, now) > SilenceLimit) {
                answer.problem = EngineProblem::Silent;
                break;
            }
            if (stopSentAt < 0 && SecondsSince(t0, now) > AnswerTimeLimit) {
                enginePipe.PipeLineOutput(u"stop"_s);
                stopSentAt = now;
            } else if (stopSentAt >= 0 && SecondsSince(stopSentAt, now) > StopGrace) {
                answer.problem = EngineProblem::Unanswered;
                break;
            }
        }
    }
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

void EngineLink::StopEngine()
{
    enginePipe.PipeLineOutput(u"quit"_s);
    enginePipe.PipeClose();
    launched = started = false;
}

} // namespace mirel
