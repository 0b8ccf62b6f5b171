/*
 * Builds the player's warning for each engine problem kind: a text pair chosen by PickText, the
 * engine path, and for some kinds a trailing paragraph of advice. Kinds that tell the player
 * nothing give an empty text, which callers take as nothing to show.
 */
#include "enginemessages.h"

#include "common/bilingual.h"

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

QString TryAgain()
{
    // The leading line ends put the advice one blank line below the engine path.
    return u"\r\n\r\n"_s + PickText({u"请重新走棋，引擎将重新启动。"_s, u"請重新走棋，引擎將重新啟動。"_s});
}

QString Overloaded()
{
    return u"\r\n\r\n"_s
        + PickText({u"这可能是由于您的电脑负荷过重而引起的，请退出Mirel并重新运行试试看。"_s,
                    u"這可能是由於您的電腦負荷過重而引起的，請退出Mirel並重新運行試試看。"_s});
}

} // namespace

QString EngineProblemText(EngineProblem problem, const QString& enginePath)
{
    switch (problem) {
    case EngineProblem::Missing:
        return PickText({u"无法加载引擎："_s, u"無法加載引擎："_s}) + enginePath;
    case EngineProblem::NoHandshake:
        return PickText({u"无法加载引擎："_s, u"無法加載引擎："_s}) + enginePath + Overloaded();
    case EngineProblem::Ended:
        return PickText({u"引擎已停止运行："_s, u"引擎已停止運行："_s}) + enginePath + TryAgain();
    case EngineProblem::Silent:
    case EngineProblem::Unanswered:
        return PickText({u"引擎没有回应："_s, u"引擎沒有回應："_s}) + enginePath + Overloaded();
    case EngineProblem::BadReply:
        // The same text the level shows when the rules refuse a reply, so both routes read alike.
        return IllegalReplyText(enginePath);
    // These kinds fall through to the empty text returned below.
    case EngineProblem::None:
    case EngineProblem::NoMove:
    case EngineProblem::Aborted:
        break;
    }
    return {};
}

QString IllegalReplyText(const QString& enginePath)
{
    return PickText({u"引擎给出了违反规则的着法："_s, u"引擎給出了違反規則的著法："_s}) + enginePath + TryAgain();
}

} // namespace mirel
