#include "puzzlelist.h"

#include "boardstate.h"
#include "common/clock.h"
#include "common/codepage.h"

#include <QFile>
#include <algorithm>
#include <optional>

namespace mirel {
namespace {

QByteArray WithoutTrailingSpaces(QByteArray line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == ' ')
        --end;
    line.truncate(end);
    return line;
}

// What one line of the file adds to the list, if anything: the text before
// the first ";" (kept even when empty), or the whole line unless it is blank.
std::optional<QByteArray> EntryOfLine(const QByteArray& line)
{
    const qsizetype semicolon = line.indexOf(';');
    if (semicolon >= 0)
        return WithoutTrailingSpaces(line.left(semicolon));
    QByteArray text = WithoutTrailingSpaces(line);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

PuzzleFileResult ReadPuzzleList(const QString& path, PlayState& play)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PuzzleFileResult::CannotOpen;

    const int codePage = SystemCodePage();
    QStringList entries;
    QByteArray line;
    bool lastWasCr = false;
    auto finishLine = [&] {
        if (auto entry = EntryOfLine(line))
            entries.append(AnsiToText(*entry, codePage));
        line.clear();
    };
    // Lines end at CR LF, a lone CR or a lone LF; reading stops once the list
    // is full, so an oversized file is never read to its end.
    char buffer[65536];
    qint64 got = 0;
    while (entries.size() < MaxPuzzles && (got = file.read(buffer, sizeof buffer)) > 0) {
        for (qint64 i = 0; i < got && entries.size() < MaxPuzzles; ++i) {
            const char c = buffer[i];
            if (c == '\n' && lastWasCr) {
                lastWasCr = false;
                continue;
            }
            lastWasCr = c == '\r';
            if (c == '\r' || c == '\n')
                finishLine();
            else
                line.append(c);
        }
    }
    if (entries.size() < MaxPuzzles && !line.isEmpty())
        finishLine();
    if (entries.isEmpty())
        return PuzzleFileResult::NoLevel;

    play.puzzleList = entries;
    play.puzzleCount = static_cast<int16_t>(entries.size());
    play.lastLevel = std::min(play.lastLevel, play.puzzleCount);
    play.currLevel = std::min(play.currLevel, play.lastLevel);
    play.currLevel = std::min<int16_t>(play.currLevel, play.puzzleCount - 1);
    return PuzzleFileResult::Read;
}

void ResetLevelClock(PlayState& play, const Clock& clock)
{
    play.hintUsed = false;
    play.thinkStart = clock.TimeOfDay();
}

} // namespace mirel
