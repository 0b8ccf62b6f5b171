// Move notation as Chinese players write it.
//
// Numbers: red counts files from its own right with 一..九, black from its own
// right with full-width １..９, and moves are counted in the same digits. Two
// pieces of a kind on one file are told apart by 前/后 in place of the file;
// advisors and elephants never need it, since only one of the two can move in
// any given direction to a given file, and so they keep their file as
// tournament notation does. Pawns may stand three to five on a file
// (前/中/后, or 前 二 三 四 五 counted from the front); when two files hold
// several pawns each, the file is needed as well and the piece name goes.
#include "kivra/notation.h"

#include <array>
#include <string_view>

namespace kivra {

namespace {

constexpr std::string_view RedNumbers[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr std::string_view BlackNumbers[10] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

// [script][side][kind]
constexpr std::string_view PieceNames[2][2][KindCount] = {
    {{"帅", "仕", "相", "马", "车", "炮", "兵"}, {"将", "士", "象", "马", "车", "炮", "卒"}},
    {{"帥", "仕", "相", "傌", "俥", "炮", "兵"}, {"將", "士", "象", "馬", "車", "砲", "卒"}},
};

// Files as the side counts them, 1..9.
int FileNumber(int sq, int side) { return side == Red ? FileMax + 1 - FileOf(sq) : FileOf(sq) - FileMin + 1; }

// Ranks forward, as the side sees it.
int RanksForward(int src, int dst, int side)
{
    const int up = RankOf(src) - RankOf(dst);
    return side == Red ? up : -up;
}

// Squares of the side's pieces of one kind on the file of sq, front first.
struct FileGroup {
    std::array<int, 5> squares{};
    int size = 0;
};

FileGroup PiecesOnFile(const Board& board, int side, Kind kind, int file)
{
    FileGroup group;
    const int first = FirstCode(side, kind);
    for (int code = first; code < first + MaxOfKind(kind); ++code) {
        const int sq = board.SquareOf(code);
        if (sq != 0 && FileOf(sq) == file)
            group.squares[group.size++] = sq;
    }
    // Insertion sort by distance from the opponent's back rank.
    for (int i = 1; i < group.size; ++i)
        for (int j = i; j > 0 && RanksForward(group.squares[j - 1], group.squares[j], side) > 0; --j)
            std::swap(group.squares[j - 1], group.squares[j]);
    return group;
}

uint8_t PlaceToken(int place, int count)
{
    if (place == 0)
        return FrontToken;
    if (count <= 3)
        return place == count - 1 ? RearToken : MiddleToken;
    return uint8_t(SecondToken + place - 1);
}

}  // namespace

uint32_t MoveFileCode(const Board& board, Move move)
{
    if (!board.IsPseudoMove(move))
        return 0;
    const int src = MoveSrc(move);
    const int dst = MoveDst(move);
    const int code = board.At(src);
    const int side = SideOfCode(code);
    const Kind kind = KindOfCode(code);

    uint8_t tokens[4];
    tokens[0] = uint8_t(int(PieceToken) + int(kind));
    tokens[1] = uint8_t(NumberToken + FileNumber(src, side));

    const int forward = RanksForward(src, dst, side);
    tokens[2] = forward > 0 ? AdvanceToken : forward < 0 ? RetreatToken : TraverseToken;
    const bool straight = kind == King || kind == Chariot || kind == Cannon || kind == Pawn;
    tokens[3] = uint8_t(NumberToken + (straight && forward != 0 ? (forward > 0 ? forward : -forward)
                                                                 : FileNumber(dst, side)));

    if (kind != King && kind != Advisor && kind != Elephant) {
        const FileGroup group = PiecesOnFile(board, side, kind, FileOf(src));
        if (group.size >= 2) {
            int place = 0;
            while (group.squares[place] != src)
                ++place;
            const uint8_t placeToken = PlaceToken(place, group.size);
            int crowdedFiles = 0;
            if (kind == Pawn)
                for (int file = FileMin; file <= FileMax; ++file)
                    crowdedFiles += PiecesOnFile(board, side, Pawn, file).size >= 2;
            if (crowdedFiles >= 2) {
                tokens[0] = placeToken;  // the file stays and the piece name goes
            } else {
                tokens[1] = tokens[0];
                tokens[0] = placeToken;
            }
        }
    }
    return uint32_t(tokens[0]) | uint32_t(tokens[1]) << 8 | uint32_t(tokens[2]) << 16 | uint32_t(tokens[3]) << 24;
}

std::string FileCodeText(uint32_t code, int side, Script script)
{
    if (side != Red && side != Black)
        return {};
    const int s = script == Script::Traditional ? 1 : 0;
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const int token = int(code >> (8 * i) & 0xFF);
        if (token >= PieceToken && token < int(PieceToken) + int(KindCount))
            text += PieceNames[s][side][token - PieceToken];
        else if (token > NumberToken && token <= NumberToken + 9)
            text += (side == Red ? RedNumbers : BlackNumbers)[token - NumberToken];
        else if (token == FrontToken)
            text += "前";
        else if (token == MiddleToken)
            text += "中";
        else if (token == RearToken)
            text += s ? "後" : "后";
        else if (token >= SecondToken && token < SecondToken + 4)
            text += RedNumbers[token - SecondToken + 2];
        else if (token == AdvanceToken)
            text += s ? "進" : "进";
        else if (token == RetreatToken)
            text += "退";
        else if (token == TraverseToken)
            text += "平";
        else
            return {};
    }
    return text;
}

std::string MoveText(const Board& board, Move move, Script script)
{
    const uint32_t code = MoveFileCode(board, move);
    return code == 0 ? std::string{} : FileCodeText(code, SideOfCode(board.At(MoveSrc(move))), script);
}

}  // namespace kivra
