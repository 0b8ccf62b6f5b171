#include "enginelink.h"

#include "common/bilingual.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "probe.h"

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

QChar FileLetter(int square) { return QChar(94 + square % 16); }
QChar RankDigit(int square) { return QChar(60 - square / 16); }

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

EngineLink::EngineLink(Prompts& prompts, Clock& clock) : prompts(prompts), clock(clock) {}

void EngineLink::WarnLoadFailure(const QString& path, bool busy)
{
    QString text = PickText({u"无法加载引擎："_s, u"無法加載引擎："_s}) + path;
    if (busy) {
        text += u"\r\n\r\n"_s
            + PickText({u"这可能是由于您的电脑负荷过重而引起的，请退出MirelⅡ并重新运行试试看。"_s,
                        u"這可能是由於您的電腦負荷過重而引起的，請退出MirelⅡ並重新運行試試看。"_s});
    }
    prompts.MessageBox(text, StyleWarning);
}

bool EngineLink::StartEngine(const QString& path)
{
    if (GetAppType(path) != AppUsable) {
        WarnLoadFailure(path, false);
        return false;
    }
    enginePipe.PipeOpen(path);
    enginePipe.PipeLineOutput(u"ucci"_s);
    const double t0 = clock.TimeOfDay();
    for (;;) {
        if (const auto line = enginePipe.PipeLineInput()) {
            if (*line == u"ucciok"_s)
                return true;
            continue;
        }
        clock.Sleep(PollIntervalMs);
        if (SecondsSince(t0, clock.TimeOfDay()) > HandshakeTimeLimit)
            break;
    }
    StopEngine();
    WarnLoadFailure(path, true);
    return false;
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

int32_t EngineLink::AskEngine(const QString& puzzleText, const BoardPos& pos)
{
    if (onBusy)
        onBusy(true);
    enginePipe.PipeLineOutput(PositionLine(puzzleText, pos));
    enginePipe.PipeLineOutput(GoCommand);
    const double t0 = clock.TimeOfDay();
    int32_t move = 0;
    int polls = 0;
    bool ended = false;
    double noMoveSince = -1;
    lastAnswer = Answered;
    while (move == 0) {
        if (const auto line = enginePipe.PipeLineInput()) {
            if (line->startsWith(u"bestmove "_s))
                move = CoordToMove(QStringView(*line).mid(9, 4));
            else if (line->startsWith(u"nobestmove"_s) && noMoveSince < 0)
                noMoveSince = clock.TimeOfDay();
            continue;
        }
        // "nobestmove" is not an answer to wait on for ever: the side to move
        // has no move at all. Anything that still follows it is taken.
        if (noMoveSince >= 0 && SecondsSince(noMoveSince, clock.TimeOfDay()) > NoMoveGrace) {
            lastAnswer = NoMove;
            break;
        }
        // An engine that has ended may still have left its answer behind:
        // give up only once that is read.
        if (ended)
            break;
        clock.Sleep(PollIntervalMs);
        // Looking after the process costs a system call: do it now and then.
        if (++polls % 100 == 0 && !enginePipe.IsRunning())
            ended = true;
        if (SecondsSince(t0, clock.TimeOfDay()) > AnswerTimeLimit) {
            lastAnswer = Stalled;
            break;
        }
    }
    if (ended && move == 0)
        lastAnswer = Ended;
    if (onBusy)
        onBusy(false);
    return move;
}

void EngineLink::StopEngine()
{
    enginePipe.PipeLineOutput(u"quit"_s);
    enginePipe.PipeClose();
}

} // namespace mirel
