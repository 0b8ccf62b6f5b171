// Bilingual texts, number reading, code-page conversion and the clock helpers.
#include "common/bilingual.h"
#include "common/clock.h"
#include "common/codepage.h"
#include "common/numbers.h"
#include "common/prompts.h"
#include "doubles.h"

#include <QtTest>
#include <clocale>

using namespace mirel;
using namespace Qt::StringLiterals;

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, so a test that switches the script leaves script 0 for the
    // next one.
    void cleanup() { SetTextScript(0); }

    void pickText()
    {
        // Script 0 picks the pair's first text and script 1 the second.
        const Bilingual pair{u"恭喜你过关！"_s, u"恭喜你過關！"_s};
        SetTextScript(0);
        QCOMPARE(PickText(pair), u"恭喜你过关！"_s);
        SetTextScript(1);
        QCOMPARE(PickText(pair), u"恭喜你過關！"_s);
    }

    void clampInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("expected");
        // ClampInt skips leading blanks, reads an optional sign, digits, a fraction after a dot
        // and an exponent, stops at the first character that cannot continue the number, rounds
        // halves to the even neighbour, then clamps. Text with no number gives 0 in these rows.
        QTest::newRow("empty") << "" << 0 << 11 << 0;
        QTest::newRow("blanks") << "   " << 0 << 11 << 0;
        QTest::newRow("letter first") << "x7" << 0 << 11 << 0;
        QTest::newRow("plain") << "7" << 0 << 11 << 7;
        QTest::newRow("above") << "12" << 0 << 11 << 11;
        QTest::newRow("below") << "-3" << 0 << 11 << 0;
        // 2.5 rounds down to 2 and 3.5 up to 4, both to the even neighbour.
        QTest::newRow("half to even down") << "2.5" << 0 << 11 << 2;
        QTest::newRow("half to even up") << "3.5" << 0 << 11 << 4;
        QTest::newRow("trailing junk") << "1x" << 0 << 11 << 1;
        QTest::newRow("leading blanks") << "  4" << 0 << 11 << 4;
        QTest::newRow("plus sign") << "+6" << 0 << 11 << 6;
        QTest::newRow("fraction only") << ".6" << 0 << 11 << 1;
        QTest::newRow("exponent") << "1e1" << 0 << 11 << 10;
        QTest::newRow("bare exponent letter") << "3e" << 0 << 11 << 3;
        QTest::newRow("comma is no separator") << "2,7" << 0 << 11 << 2;
        QTest::newRow("unrounded above max") << "5.4" << 0 << 5 << 5;
        // 5.6 rounds to 6, which is then clamped to 5.
        QTest::newRow("above max by fraction") << "5.6" << 0 << 5 << 5;
        QTest::newRow("unrounded below min") << "-0.4" << 0 << 5 << 0;
        QTest::newRow("one") << "1" << -32767 << 32767 << 1;
        QTest::newRow("huge") << "99999" << -32767 << 32767 << 32767;
        QTest::newRow("huge negative") << "-99999" << -32767 << 32767 << -32767;
        // 1e999 overflows yet still clamps to the maximum; 1e-999 underflows to 0.
        QTest::newRow("overflowing exponent") << "1e999" << -32767 << 32767 << 32767;
        QTest::newRow("underflowing exponent") << "1e-999" << -5 << 5 << 0;
    }
    void clampInt()
    {
        QFETCH(QString, text);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, expected);
        // The bounds are passed as int16_t, so the table keeps them within -32767 to 32767.
        QCOMPARE(int(ClampInt(text, int16_t(min), int16_t(max))), expected);
    }

    void clampLongKeepsItsWidth()
    {
        // ClampLong takes 32-bit bounds: 9e12 clamps to 2147483647, and -4.5 rounds to the even
        // -4.
        QCOMPARE(ClampLong(u"123456789"_s, 0, 2147483647), 123456789);
        QCOMPARE(ClampLong(u"9e12"_s, 0, 2147483647), 2147483647);
        QCOMPARE(ClampLong(u"-4.5"_s, -100, 100), -4);
    }

    void numbersIgnoreTheProcessLocale()
    {
        // QApplication sets the locale from the environment; a comma locale
        // must not change how stored numbers read.
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        // The string that setlocale returns may be overwritten by the next call, so the name is
        // copied before the locale changes.
        const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("no German locale on this machine");
        // German uses a decimal comma, yet "2.6" must still read as 2.6 and round to 3.
        QCOMPARE(int(ClampInt(u"2.6"_s, 0, 11)), 3);
        std::setlocale(LC_NUMERIC, saved.constData());
    }

    void codePageOfLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("codePage");
        // In these rows only Taiwan, Hong Kong and Macau give 950. Mainland, English and C give
        // 936.
        QTest::newRow("taiwan") << "zh_TW" << 950;
        QTest::newRow("hong kong") << "zh_HK" << 950;
        QTest::newRow("macau") << "zh_MO" << 950;
        QTest::newRow("mainland") << "zh_CN" << 936;
        QTest::newRow("english") << "en_US" << 936;
        QTest::newRow("C") << "C" << 936;
    }
    void codePageOfLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, codePage);
        QCOMPARE(CodePageForLocale(locale), codePage);
    }

    void ansiConversions()
    {
        // Each text converts to a fixed byte sequence in both code pages, and the bytes convert
        // back to the same text.
        QCOMPARE(TextToAnsi(u"象棋"_s, 936), QByteArray("\xCF\xF3\xC6\xE5"));
        QCOMPARE(TextToAnsi(u"象棋"_s, 950), QByteArray("\xB6\x48\xB4\xD1"));
        QCOMPARE(AnsiToText(QByteArray("\xCF\xF3\xC6\xE5"), 936), u"象棋"_s);
        QCOMPARE(AnsiToText(QByteArray("\xB6\x48\xB4\xD1"), 950), u"象棋"_s);
        QCOMPARE(AnsiPtrToText("bestmove h2e2"), u"bestmove h2e2"_s);
        // A null pointer yields a null QString.
        QCOMPARE(AnsiPtrToText(nullptr), QString());
    }

    void secondsSinceWrapsAtMidnight()
    {
        QCOMPARE(SecondsSince(100.0, 160.0), 60.0);
        // SecondsSince counts forward across midnight: from 86390 it is 10 seconds to 86400, plus
        // 50, giving 60.
        QCOMPARE(SecondsSince(86390.0, 50.0), 60.0);
        QCOMPARE(SecondsSince(50.0, 50.0), 0.0);
    }

    void reportOpenFailureAndIconBox()
    {
        // Every box is recorded in call order, so the four calls below can be checked by index.
        test::RecordingPrompts prompts;
        SetTextScript(0);
        ReportOpenFailure(prompts, u"/opt/Mirel/ENDGAMES/MIREL.EPD"_s);
        SetTextScript(1);
        ReportOpenFailure(prompts, u"/x"_s);
        IconMessageBox(prompts, u"ok"_s, QString(), IconSmile);
        IconMessageBox(prompts, u"ok"_s, u"关于"_s, IconProgram);
        QCOMPARE(prompts.shown.size(), 4);
        QCOMPARE(prompts.shown[0].text, u"无法打开文件 /opt/Mirel/ENDGAMES/MIREL.EPD"_s);
        QCOMPARE(prompts.shown[0].styleOrIcon, int(StyleWarning));
        QCOMPARE(prompts.shown[1].text, u"無法打開文件 /x"_s);
        // An icon box given an empty caption shows the program title instead.
        QCOMPARE(prompts.shown[2].caption, ProgramTitle());
        QCOMPARE(prompts.shown[2].styleOrIcon, int(IconSmile));
        QCOMPARE(prompts.shown[3].caption, u"关于"_s);
    }
};

// Creates a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
