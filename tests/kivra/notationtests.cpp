// Chinese move notation and the forum diagram, through the C interface in
// both scripts.
#include "kivra.h"
#include "kivra/notation.h"
#include "kivra/record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kivra;

namespace {

// The start position with red to move. OpeningBlack is the same placement with black to move and
// feeds the black notation rows.
constexpr const char* Opening = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";
constexpr const char* OpeningBlack = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1";

// Restores the simplified script after each test, as the program starts with it.
class ScriptTest : public testing::Test {
protected:
    // The script set by KivraInit persists across calls, so without this a test that selects
    // script 1 would leave it selected for the next test.
    void TearDown() override { KivraInit(0); }
};

// Loads fen into a fresh KivraPos, selects the script, turns the coordinate move into a notation
// code, and turns that code into text. The ParseMoveCoord result is dereferenced unchecked, so
// every coord passed here must be a well-formed move.
std::string Notation(const char* fen, const char* coord, int32_t script)
{
    auto record = std::make_unique<KivraPos>();
    // A load failure is recorded, but the conversion still runs, so the row fails with a message
    // instead of stopping.
    EXPECT_EQ(KivraFen2Board(record.get(), fen), 1) << fen;
    KivraInit(script);
    const int32_t code = KivraMove2File(int32_t(*ParseMoveCoord(coord)), record.get());
    // The side comes from the loaded record, so black positions give black's notation.
    return KivraFile2Chin(code, record->side);
}

// One row holds a position, a move in coordinates, and the expected text in simplified and
// traditional script.
struct NotationCase {
    const char* name;
    const char* fen;
    const char* move;
    const char* simplified;
    const char* traditional;
};

// A row prints as its name, in failure messages as in the test list.
void PrintTo(const NotationCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotationTest : public testing::TestWithParam<NotationCase> {
protected:
    void TearDown() override { KivraInit(0); }
};

// Script 0 must give the simplified text and script 1 the traditional text. TearDown then returns
// to script 0.
TEST_P(NotationTest, WritesMoveInBothScripts)
{
    const NotationCase& c = GetParam();
    EXPECT_EQ(Notation(c.fen, c.move, 0), c.simplified);
    EXPECT_EQ(Notation(c.fen, c.move, 1), c.traditional);
}

// By these rows, red files use Chinese numerals counted from file i, so h2e2 starts on file 二 and
// a2a0 on file 九. Pieces sharing a file get front, middle, rear or ordinal prefixes. With tandem
// pawns on two files, the file number stands in place of the piece name.
INSTANTIATE_TEST_SUITE_P(Red, NotationTest,
    testing::Values(
        NotationCase{"Cannon", Opening, "h2e2", "炮二平五", "炮二平五"},
        NotationCase{"Horse", Opening, "h0g2", "马二进三", "傌二進三"},
        NotationCase{"Chariot", Opening, "i0i1", "车一进一", "俥一進一"},
        NotationCase{"Elephant", Opening, "g0e2", "相三进五", "相三進五"},
        NotationCase{"Advisor", Opening, "f0e1", "仕四进五", "仕四進五"},
        NotationCase{"King", Opening, "e0e1", "帅五进一", "帥五進一"},
        NotationCase{"Pawn", Opening, "g3g4", "兵三进一", "兵三進一"},
        NotationCase{"ChariotRetreat", "3k5/9/9/9/9/9/9/R8/9/4K4 w", "a2a0", "车九退二", "俥九退二"},
        NotationCase{"HorseRetreat", "3k5/9/9/9/9/9/9/4N4/9/5K3 w", "e2d0", "马五退六", "傌五退六"},
        NotationCase{"CannonCaptureUpFile", Opening, "b2b9", "炮八进七", "炮八進七"},
        NotationCase{"KingSideways", "3k5/9/9/9/9/9/9/9/9/4K4 w", "e0f0", "帅五平四", "帥五平四"},
        NotationCase{"PawnSideways", "3k5/9/9/9/4P4/9/9/9/9/5K3 w", "e5d5", "兵五平六", "兵五平六"},
        NotationCase{"FrontChariot", "3k5/9/9/9/9/R8/9/9/R8/4K4 w", "a4a8", "前车进四", "前俥進四"},
        NotationCase{"RearChariot", "3k5/9/9/9/9/R8/9/9/R8/4K4 w", "a1b1", "后车平八", "後俥平八"},
        // Only one advisor of two on a file can go each way: the file stays.
        NotationCase{"AdvisorsOnOneFileFront", "3k5/9/9/9/9/9/9/3A5/9/3AK4 w", "d2e1", "仕六退五", "仕六退五"},
        NotationCase{"AdvisorsOnOneFileRear", "3k5/9/9/9/9/9/9/3A5/9/3AK4 w", "d0e1", "仕六进五", "仕六進五"},
        NotationCase{"ThreePawnsFront", "3k5/9/4P4/4P4/4P4/9/9/9/9/5K3 w", "e7e8", "前兵进一", "前兵進一"},
        NotationCase{"ThreePawnsMiddle", "3k5/9/4P4/4P4/4P4/9/9/9/9/5K3 w", "e6d6", "中兵平六", "中兵平六"},
        NotationCase{"ThreePawnsRear", "3k5/9/4P4/4P4/4P4/9/9/9/9/5K3 w", "e5f5", "后兵平四", "後兵平四"},
        NotationCase{"FourPawnsSecond", "3k5/9/4P4/4P4/4P4/4P4/9/9/9/5K3 w", "e6f6", "二兵平四", "二兵平四"},
        NotationCase{"FourPawnsThird", "3k5/9/4P4/4P4/4P4/4P4/9/9/9/5K3 w", "e5d5", "三兵平六", "三兵平六"},
        NotationCase{"FivePawnsFront", "4P4/4P4/4P4/4P4/4P4/9/9/9/9/5K3 w", "e9d9", "前兵平六", "前兵平六"},
        NotationCase{"FivePawnsFourth", "4P4/4P4/4P4/4P4/4P4/9/9/9/9/5K3 w", "e6d6", "四兵平六", "四兵平六"},
        NotationCase{"FivePawnsFifth", "4P4/4P4/4P4/4P4/4P4/9/9/9/9/5K3 w", "e5f5", "五兵平四", "五兵平四"},
        NotationCase{"TandemPawnsTwoFiles", "3k5/9/9/P5P2/P5P2/9/9/9/9/5K3 w", "a6b6", "前九平八", "前九平八"},
        NotationCase{"TandemPawnsTwoFilesRear", "3k5/9/9/P5P2/P5P2/9/9/9/9/5K3 w", "g5f5", "后三平四", "後三平四"},
        NotationCase{"ThreeAndTwoPawns", "3k5/9/P8/P1P6/P1P6/9/9/9/9/5K3 w", "a6b6", "中九平八", "中九平八"},
        // A single pawn beside a tandem keeps its plain name.
        NotationCase{"SinglePawnBesideTandem", "3k5/9/9/P8/P3P4/9/9/9/9/5K3 w", "e5e6", "兵五进一", "兵五進一"}),
    [](const auto& info) { return std::string(info.param.name); });

// By these rows, black files use full-width digits counted from file a, so a9a8 is on file １ and
// b7e7 on file ２. The same prefixes apply as for red.
INSTANTIATE_TEST_SUITE_P(Black, NotationTest,
    testing::Values(
        NotationCase{"Cannon", OpeningBlack, "b7e7", "炮２平５", "砲２平５"},
        NotationCase{"Horse", OpeningBlack, "b9c7", "马２进３", "馬２進３"},
        NotationCase{"Chariot", OpeningBlack, "a9a8", "车１进１", "車１進１"},
        NotationCase{"Elephant", OpeningBlack, "c9e7", "象３进５", "象３進５"},
        NotationCase{"Advisor", OpeningBlack, "d9e8", "士４进５", "士４進５"},
        NotationCase{"King", OpeningBlack, "e9e8", "将５进１", "將５進１"},
        NotationCase{"Pawn", OpeningBlack, "c6c5", "卒３进１", "卒３進１"},
        NotationCase{"ChariotRetreat", "3k5/9/9/9/r8/9/9/9/9/5K3 b", "a5a9", "车１退４", "車１退４"},
        NotationCase{"FrontHorse", "3k5/9/2n6/9/2n6/9/9/9/9/4K4 b", "c5d3", "前马进４", "前馬進４"},
        NotationCase{"RearHorse", "3k5/9/2n6/9/2n6/9/9/9/9/4K4 b", "c7b9", "后马退２", "後馬退２"},
        NotationCase{"TandemPawnsTwoFiles", "3k5/9/9/9/9/2p3p2/2p3p2/9/9/5K3 b", "c3c2", "前３进１", "前３進１"},
        NotationCase{"TandemPawnsTwoFilesRear", "3k5/9/9/9/9/2p3p2/2p3p2/9/9/5K3 b", "g4h4", "后７平８", "後７平８"},
        NotationCase{"ThreePawnsMiddle", "3k5/9/9/9/9/4p4/4p4/4p4/9/5K3 b", "e3d3", "中卒平４", "中卒平４"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every input that is no move gives code 0, and code 0 gives empty text. The last check passes
// side 2, which is neither side, with a valid code and still expects empty text.
TEST_F(ScriptTest, NoNotationForWhatIsNoMove)
{
    auto record = std::make_unique<KivraPos>();
    KivraFen2Board(record.get(), Opening);
    EXPECT_EQ(KivraMove2File(int32_t(*ParseMoveCoord("e1e2")), record.get()), 0);  // empty source
    EXPECT_EQ(KivraMove2File(int32_t(*ParseMoveCoord("b0b2")), record.get()), 0);  // not a horse move
    EXPECT_EQ(KivraMove2File(0, record.get()), 0);
    EXPECT_STREQ(KivraFile2Chin(0, 0), "");
    EXPECT_STREQ(KivraFile2Chin(0x7F7F7F7F, 1), "");
    const int32_t code = KivraMove2File(int32_t(*ParseMoveCoord("h2e2")), record.get());
    EXPECT_STREQ(KivraFile2Chin(code, 2), "");
}

// The 0 returned is the script taken in place of the unknown 5.
TEST_F(ScriptTest, UnknownScriptFallsBackToSimplified)
{
    EXPECT_EQ(KivraInit(5), 0);
    EXPECT_EQ(Notation(Opening, "h0g2", 0), "马二进三");
}

// ---- Diagram -------------------------------------------------------------

constexpr const char* OpeningDiagram =
    "１  ２  ３  ４  ５  ６  ７  ８  ９\r\n"
    "车--马--象--士--将--士--象--马--车\r\n"
    "｜  ｜  ｜  ｜＼｜／｜  ｜  ｜  ｜\r\n"
    "├--┼--┼--┼--┼--┼--┼--┼--┤\r\n"
    "｜  ｜  ｜  ｜／｜＼｜  ｜  ｜  ｜\r\n"
    "├--砲--┼--┼--┼--┼--┼--砲--┤\r\n"
    "｜  ｜  ｜  ｜  ｜  ｜  ｜  ｜  ｜\r\n"
    "卒--┼--卒--┼--卒--┼--卒--┼--卒\r\n"
    "｜  ｜  ｜  ｜  ｜  ｜  ｜  ｜  ｜\r\n"
    "├--┴--┴--┴--┴--┴--┴--┴--┤\r\n"
    "｜    楚  河          汉  界    ｜\r\n"
    "├--┬--┬--┬--┬--┬--┬--┬--┤\r\n"
    "｜  ｜  ｜  ｜  ｜  ｜  ｜  ｜  ｜\r\n"
    "兵--┼--兵--┼--兵--┼--兵--┼--兵\r\n"
    "｜  ｜  ｜  ｜  ｜  ｜  ｜  ｜  ｜\r\n"
    "├--炮--┼--┼--┼--┼--┼--炮--┤\r\n"
    "｜  ｜  ｜  ｜＼｜／｜  ｜  ｜  ｜\r\n"
    "├--┼--┼--┼--┼--┼--┼--┼--┤\r\n"
    "｜  ｜  ｜  ｜／｜＼｜  ｜  ｜  ｜\r\n"
    "俥--傌--相--仕--帅--仕--相--傌--俥\r\n"
    "九  八  七  六  五  四  三  二  一\r\n";

// Expects 21 CRLF-terminated lines: the top file numbers, ten piece rows with a line row between
// each pair (one of them the river row), and red's file numerals at the bottom.
TEST_F(ScriptTest, DiagramOfOpeningPosition)
{
    auto record = std::make_unique<KivraPos>();
    KivraFen2Board(record.get(), Opening);
    KivraInit(0);
    EXPECT_STREQ(KivraBoardText(record.get(), 0), OpeningDiagram);
}

// Relies on an empty FEN leaving no pieces, so the grid's corner characters appear. Only the
// header and the rows that hold those corners or the river are checked.
TEST_F(ScriptTest, DiagramOfEmptyBoardInTraditionalScript)
{
    auto record = std::make_unique<KivraPos>();
    KivraFen2Board(record.get(), "");
    KivraInit(1);
    const std::string text = KivraBoardText(record.get(), 0);
    // The header row reads the same in both scripts.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "１  ２  ３  ４  ５  ６  ７  ８  ９");
    EXPECT_NE(text.find("┌--┬--┬--┬--┬--┬--┬--┬--┐\r\n"), std::string::npos);
    EXPECT_NE(text.find("└--┴--┴--┴--┴--┴--┴--┴--┘\r\n"), std::string::npos);
    EXPECT_NE(text.find("｜    楚  河          漢  界    ｜\r\n"), std::string::npos);
}

// Counts Unicode characters of UTF-8 text.
size_t CharCount(const std::string& text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character counts
    // once. For example, "１a" is four bytes and counts as 2.
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// What the program does before posting: double spaces, then "--", become one
// full-width character each.
std::string AsPosted(std::string text)
{
    // Double spaces are replaced before dashes. Each search resumes after the inserted text, so a
    // replacement is never rescanned and four spaces become two characters, as in "｜    楚"
    // becoming "｜．．楚".
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"  ", "．"}, {"--", "—"}}) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// Once posted, every line must be 17 characters, nine points and eight links, all of them
// non-ASCII. This is checked for the opening, a midgame and an empty board in both scripts.
TEST_F(ScriptTest, DiagramLinesAreSeventeenFullWidthColumnsOncePosted)
{
    auto record = std::make_unique<KivraPos>();
    const char* positions[] = {Opening, "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1", ""};
    for (int script : {0, 1}) {
        KivraInit(script);
        for (const char* fen : positions) {
            KivraFen2Board(record.get(), fen);
            const std::string posted = AsPosted(KivraBoardText(record.get(), 0));
            int lines = 0;
            // Lines are taken up to each CRLF. Any text after the last CRLF is not counted as a
            // line.
            for (size_t start = 0, end; (end = posted.find("\r\n", start)) != std::string::npos; start = end + 2) {
                const std::string line = posted.substr(start, end - start);
                EXPECT_EQ(CharCount(line), 17u) << line;
                for (unsigned char c : line)
                    EXPECT_GE(c, 0x80) << "half-width character in " << line;
                ++lines;
            }
            EXPECT_EQ(lines, 21);
        }
    }
}

}  // namespace
