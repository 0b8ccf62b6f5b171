// The classical compositions: blocks of [EVENT "... 第NNN局 title"] and
// [FEN "..."] in a UTF-8 file, read where the book's data lives at generation
// time and never copied into the project.
#pragma once

#include <string>
#include <vector>

namespace puzzleforge {

struct Classic {
    int number = 0;
    std::string title;   // UTF-8, e.g. "第029局 四面楚歌"
    std::string fen;
};

inline constexpr const char* ClassicsBookName = "适情雅趣";

// Empty, with error set, when the file cannot be read or holds no position.
std::vector<Classic> ReadClassics(const std::string& path, std::string& error);

}  // namespace puzzleforge
