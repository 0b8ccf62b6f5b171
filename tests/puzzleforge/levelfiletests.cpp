// The shipped level file: read with the trainer's own reader, checked for the
// shape the trainer and the players rely on, and a sample proved again.
#include "classics.h"
#include "legality.h"
#include "levelfile.h"
#include "verify.h"

#include "common/codepage.h"
#include "play/boardstate.h"
#include "play/puzzlelist.h"

#include <gtest/gtest.h>

#include <QFile>

#include <set>
#include <string>
#include <vector>

using namespace puzzleforge;

namespace {

constexpr int GbkCodePage = 936;

QByteArray ShippedBytes()
{
    QFile file(QStringLiteral(MIREL_LEVEL_FILE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<FileEntry> ShippedEntries()
{
    std::vector<FileEntry> entries;
    std::string error;
    EXPECT_TRUE(ReadLevelFile(MIREL_LEVEL_FILE, entries, error)) << error;
    return entries;
}

TEST(ShippedFile, TheTrainerReadsEveryLevel)
{
    mirel::PlayState play;
    play.lastLevel = 4095;
    play.currLevel = 4095;
    ASSERT_EQ(mirel::ReadPuzzleList(QStringLiteral(MIREL_LEVEL_FILE), play), mirel::PuzzleFileResult::Read);
    EXPECT_GE(play.puzzleCount, 1000);
    EXPECT_LE(play.puzzleCount, 4096);
    // One level per line: the trainer's list and the forge's reading agree.
    const std::vector<FileEntry> entries = ShippedEntries();
    ASSERT_EQ(static_cast<size_t>(play.puzzleCount), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(play.puzzleList[static_cast<qsizetype>(i)].toStdString(), entries[i].fen) << "line " << entries[i].line;
}

TEST(ShippedFile, EveryLineEndsInCrLf)
{
    const QByteArray bytes = ShippedBytes();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
        }
    }
}

TEST(ShippedFile, EveryLevelIsALegalPositionWithRedToMove)
{
    for (const FileEntry& entry : ShippedEntries()) {
        kivra::Board board;
        std::string problem;
        EXPECT_TRUE(ReadLegalPosition(entry.fen, board, problem)) << "line " << entry.line << ": " << problem;
        EXPECT_EQ(board.Side(), kivra::Red) << "line " << entry.line;
        EXPECT_GE(entry.plies, 1) << "line " << entry.line;
        EXPECT_EQ(entry.plies % 2, 1) << "line " << entry.line;
    }
}

TEST(ShippedFile, NoLevelRepeatsAnotherOrItsMirror)
{
    std::set<std::string> keys;
    for (const FileEntry& entry : ShippedEntries())
        EXPECT_TRUE(keys.insert(MirrorKey(entry.fen)).second) << "line " << entry.line;
}

// The comments are in the trainer's code page: the classics' titles decode
// to the book's name with the trainer's own conversion.
TEST(ShippedFile, CommentsReadInTheTrainersCodePage)
{
    const QString book = QString::fromUtf8(ClassicsBookName);
    int classics = 0;
    for (const QByteArray& line : ShippedBytes().split('\n')) {
        const qsizetype semicolon = line.indexOf(';');
        if (semicolon < 0)
            continue;
        const QString comment = mirel::AnsiToText(line.mid(semicolon + 1).trimmed(), GbkCodePage);
        EXPECT_TRUE(comment.startsWith(QStringLiteral("mate in "))) << comment.toStdString();
        classics += comment.contains(book);
    }
    EXPECT_GT(classics, 0);
}

TEST(ShippedFile, SeriesStartsEasyAndClimbs)
{
    const std::vector<FileEntry> entries = ShippedEntries();
    ASSERT_GE(entries.size(), 20u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_LE(entries[i].plies, 3) << "line " << entries[i].line;
    // The mean length of each tenth of the file does not fall.
    double previous = 0;
    for (size_t part = 0; part < 10; ++part) {
        const size_t from = part * entries.size() / 10, to = (part + 1) * entries.size() / 10;
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += entries[i].plies;
        const double mean = sum / static_cast<double>(to - from);
        EXPECT_GE(mean, previous) << "tenth " << part;
        previous = mean;
    }
}

// A deterministic sample, spread over the short levels so that it stays
// fast: the full proof of every level is "puzzleforge verify".
TEST(ShippedFile, SampleProvesAgain)
{
    constexpr int SampleMaxPlies = 9;
    constexpr size_t SampleSize = 12;
    std::vector<FileEntry> shortLevels;
    for (const FileEntry& entry : ShippedEntries())
        if (entry.plies <= SampleMaxPlies)
            shortLevels.push_back(entry);
    ASSERT_GE(shortLevels.size(), SampleSize);
    LevelVerifier verifier;
    for (size_t i = 0; i < SampleSize; ++i) {
        const FileEntry& entry = shortLevels[i * shortLevels.size() / SampleSize];
        VerifyOptions options;
        options.maxPlies = entry.plies;
        options.expectedPlies = entry.plies;
        const Verdict verdict = verifier.Verify(entry.fen, options);
        EXPECT_TRUE(verdict.ok) << "line " << entry.line << ": " << verdict.failure;
    }
}

}  // namespace
