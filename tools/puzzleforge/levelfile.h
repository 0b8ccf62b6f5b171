// The level file as the trainer reads it: one position text per line, then
// "; mate in N; <source>", lines ended by CR LF, at most 4096 lines. The file
// is written in code page 936 (GBK), the trainer's system code page, so the
// Chinese titles of the classics read right wherever the file is shown; the
// positions and "mate in N" are ASCII and the same in any code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace puzzleforge {

inline constexpr size_t MaxLevels = 4096;

struct Level {
    std::string fen;
    int plies = 0;
    std::string source;   // UTF-8
    int score = 0;        // difficulty, orders the file
};

struct FileEntry {
    int line = 0;         // 1-based line number
    std::string fen;
    int plies = 0;        // from the comment; 0 when missing
    std::string source;   // UTF-8 (converted from GBK)
};

std::string Utf8ToGbk(std::string_view text, bool* ok = nullptr);
std::string GbkToUtf8(std::string_view text, bool* ok = nullptr);

// Orders by difficulty (ties by position text) and writes at most MaxLevels.
bool WriteLevelFile(const std::string& path, std::vector<Level> levels, std::string& error);
bool ReadLevelFile(const std::string& path, std::vector<FileEntry>& entries, std::string& error);

// One rank of a placement text from its nine cells, '.' or '\0' for empty.
std::string PackRank(std::string_view cells);

// The placement with files reversed: a position and its left-right mirror
// are the same puzzle.
std::string MirrorPlacement(std::string_view fen);
// One key for a position and its mirror.
std::string MirrorKey(std::string_view fen);

}  // namespace puzzleforge
