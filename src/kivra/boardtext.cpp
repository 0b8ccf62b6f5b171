// The forum diagram.
//
// The diagram is a grid of 17 columns per line, each column one full-width
// character wide once posted: the points and the vertical lines on the even
// columns, the "--" joints (posted as one em dash) and the double-space gaps
// (posted as one full-width filler) on the odd ones. The vertical lines are the
// full-width bar so that they take a whole column as well. Red's horses,
// chariots and cannons are written 傌 俥 炮 and black's 马 车 砲 (traditional
// 馬 車 砲) so that the sides stay apart even in the simplified script, where
// the notation uses 马 车 炮 for both.
#include "kivra/notation.h"

#include <array>
#include <string_view>

namespace kivra {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view Gap = "  ";
constexpr std::string_view Joint = "--";
constexpr std::string_view Bar = "｜";

// [script][side][kind]
constexpr std::string_view DiagramNames[2][2][KindCount] = {
    {{"帅", "仕", "相", "傌", "俥", "炮", "兵"}, {"将", "士", "象", "马", "车", "砲", "卒"}},
    {{"帥", "仕", "相", "傌", "俥", "炮", "兵"}, {"將", "士", "象", "馬", "車", "砲", "卒"}},
};

constexpr std::string_view BlackFiles[9] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
constexpr std::string_view RedFiles[9] = {"九", "八", "七", "六", "五", "四", "三", "二", "一"};

// The line crossing drawn on an empty point. The river cuts the inner
// vertical lines, so the ranks on its banks read as board edges.
std::string_view Crossing(int x, int y)
{
    const bool top = y == RankMin || y == RedBank;
    const bool bottom = y == RankMax || y == BlackBank;
    const bool outerTop = y == RankMin;
    const bool outerBottom = y == RankMax;
    if (x == FileMin)
        return outerTop ? "┌" : outerBottom ? "└" : "├";
    if (x == FileMax)
        return outerTop ? "┐" : outerBottom ? "┘" : "┤";
    return top ? "┬" : bottom ? "┴" : "┼";
}

// Between ranks y and y + 1, the gap between files x and x + 1: a palace
// diagonal or nothing.
std::string_view Between(int x, int y)
{
    const bool palaceRows = y < BlackPalaceEnd || (y >= RedPalaceEnd && y < RankMax);
    if (!palaceRows || x < PalaceFileMin || x >= PalaceFileMax)
        return Gap;
    // Going down, the diagonals run from the palace's top corners to its centre
    // and from the centre to its bottom corners.
    const bool upperHalf = y == RankMin || y == RedPalaceEnd;
    const bool leftHalf = x == PalaceFileMin;
    return upperHalf == leftHalf ? "＼" : "／";
}

void AppendRow(std::string& text, const std::array<std::string_view, 17>& columns)
{
    for (std::string_view column : columns)
        text += column;
    text += LineEnd;
}

}  // namespace

std::string BoardText(const Board& board, Script script)
{
    const int s = script == Script::Traditional ? 1 : 0;
    std::array<std::string_view, 17> columns;
    std::string text;

    auto fileRow = [&](const std::string_view* names) {
        for (int i = 0; i < 9; ++i) {
            columns[2 * i] = names[i];
            if (i < 8)
                columns[2 * i + 1] = Gap;
        }
        AppendRow(text, columns);
    };

    fileRow(BlackFiles);
    for (int y = RankMin; y <= RankMax; ++y) {
        for (int x = FileMin; x <= FileMax; ++x) {
            const int code = board.At(MakeSquare(x, y));
            const int column = 2 * (x - FileMin);
            columns[column] = code != 0 ? DiagramNames[s][SideOfCode(code)][KindOfCode(code)] : Crossing(x, y);
            if (x < FileMax)
                columns[column + 1] = Joint;
        }
        AppendRow(text, columns);
        if (y == RankMax)
            break;
        if (y == BlackBank) {
            columns.fill(Gap);
            columns[0] = columns[16] = Bar;
            columns[3] = "楚";
            columns[5] = "河";
            columns[11] = s ? "漢" : "汉";
            columns[13] = "界";
        } else {
            for (int x = FileMin; x <= FileMax; ++x) {
                const int column = 2 * (x - FileMin);
                columns[column] = Bar;
                if (x < FileMax)
                    columns[column + 1] = Between(x, y);
            }
        }
        AppendRow(text, columns);
    }
    fileRow(RedFiles);
    return text;
}

}  // namespace kivra
