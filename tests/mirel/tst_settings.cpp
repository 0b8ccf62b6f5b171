// Options and saved progress: defaults of a first run, clamps of stored text,
// the older Last location, the remembered-token rule and the INI files; what
// a save writes when it writes only what changed, two copies of the program
// on the same files, a shorter level file, and settings files that cannot be
// read or written.
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "common/bilingual.h"
#include "doubles.h"
#include "play/boardstate.h"
#include "play/puzzlelist.h"
#include "usercentre/loginstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace mirel;
using namespace Qt::StringLiterals;
using test::MemorySettingsStore;

// Registers SettingsProblem with Qt's meta-type system so that problemTextNamesTheFile_data can
// use it as a data column.
Q_DECLARE_METATYPE(mirel::SettingsProblem)

namespace {
// Full keys in the Options, Gui and Mirel sections of the Vantor application, built with
// MemorySettingsStore::Path so they match the keys the settings code reads and writes; OlderLast
// is the Last key of the older Mirel application's Gui section.
QString Opt(const QString& key) { return MemorySettingsStore::Path(u"Vantor"_s, u"Options"_s, key); }
QString Gui(const QString& key) { return MemorySettingsStore::Path(u"Vantor"_s, u"Gui"_s, key); }
QString Mir(const QString& key) { return MemorySettingsStore::Path(u"Vantor"_s, u"Mirel"_s, key); }
QString OlderLast() { return MemorySettingsStore::Path(u"Mirel"_s, u"Gui"_s, u"Last"_s); }

// The first argument that turns this test program into a second copy of
// Mirel: tst_settings <SecondCopy> <config folder> <change>...
const QString SecondCopy = u"--second-copy"_s;

// One run of the program over a store: what it loaded, and what it
// remembered as saved once the start-up was done.
struct ProgramRun {
    Options options;
    PlayState play;
    LoginState login;
    // The texts remembered after start-up; Close and SaveProgress compare against them to find
    // what changed.
    SavedState saved;
};

// The start-up's settings steps in their order; the level file, when given,
// clamps the counters before the saved texts are taken, as at start-up.
bool Start(SettingsStore& store, ProgramRun& run, const QString& levelFile = QString())
{
    // Code page 936 with a height of 0 twips gives language 0 and the small GUI, as
    // firstRunDefaults shows.
    LoadOptions(store, {936, 0}, run.options);
    LoadPuzzleState(store, run.play, run.login);
    // Any result but Read makes Start fail before anything is remembered; without a level file
    // Start always returns true.
    if (!levelFile.isEmpty() && ReadPuzzleList(levelFile, run.play) != PuzzleFileResult::Read)
        return false;
    // Taken after the clamp, so the remembered texts hold the counters as they are used in play.
    run.saved = RememberSaved(run.options, run.play, run.login);
    return true;
}

// What the player does during a run, one "Key=value" at a time; "progress"
// saves the progress at once, as the program does after a pass.
bool Change(SettingsStore& store, ProgramRun& run, const QString& change)
{
    if (change == u"progress"_s) {
        // SaveProgress writes only Last and Curr, and only when they changed, flushing at once, as
        // saveProgressWritesOnlyTheProgress shows.
        SaveProgress(store, run.play, run.saved);
        return true;
    }
    // The key is the text before the first '=' and the value is everything after it, so a value
    // may itself contain '='.
    const QString key = change.section(u'=', 0, 0);
    const QString value = change.section(u'=', 1);
    // QString::toInt gives 0 for text that is not an integer, and the result is cut to int16_t.
    const auto number = [&] { return int16_t(value.toInt()); };
    if (key == u"MoveDelay"_s) run.options.MoveDelay = number();
    else if (key == u"Music"_s) run.options.Music = number();
    else if (key == u"Sounds"_s) run.options.Sounds = value != u"0"_s;
    else if (key == u"AdvertDate"_s) run.options.AdvertDate = value;
    else if (key == u"Last"_s) run.play.lastLevel = number();
    else if (key == u"Curr"_s) run.play.currLevel = number();
    else if (key == u"UserName"_s) run.login.UserName = value;
    else if (key == u"Password"_s) run.login.Password = value;
    else if (key == u"Remember"_s) run.login.Remember = value != u"0"_s;
    else return false;
    return true;
}

// The shutdown's settings steps in their order.
void Close(SettingsStore& store, ProgramRun& run)
{
    // Options are saved before the puzzle state, the same order as at shutdown.
    SaveOptions(store, run.options, run.saved);
    SavePuzzleState(store, run.play, run.login, run.saved);
}

// "App/Section/Key=value" texts as a store's values.
QMap<QString, QString> Values(const QStringList& items)
{
    QMap<QString, QString> values;
    // QMap::insert replaces an earlier value, so when a key repeats its last item wins.
    for (const QString& item : items)
        values.insert(item.section(u'=', 0, 0), item.section(u'=', 1));
    return values;
}

// A second copy of the program, run to its end in a process of its own.
int RunSecondCopy(const QString& configDir, const QStringList& changes)
{
    // Points user-scope INI files at the folder the parent passed, so this process's
    // IniSettingsStore opens the same Vantor.ini as the test that started it.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir);
    IniSettingsStore store;
    ProgramRun run;
    // No level file is given, so Start cannot fail here.
    Start(store, run);
    for (const QString& change : changes)
        if (!Change(store, run, change))
            return 2;
    Close(store, run);
    // Exit code 0 tells the waiting test that every change was known and the close ran.
    return 0;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failing QVERIFY or QCOMPARE returns from this helper only; the failure is recorded and the
    // calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first difference between a store's values and "App/Section/Key=value"
// texts, where a text without "=" stands for a key that must be absent; empty
// when there is none.
QString Mismatch(const QMap<QString, QString>& values, const QStringList& expected)
{
    // For example "Vantor/Options/MoveDelay" must be absent, while "Vantor/Options/MoveDelay=3"
    // must be present with the text 3; a missing key is shown as (none) in the message.
    for (const QString& item : expected) {
        const QString key = item.section(u'=', 0, 0);
        if (!item.contains(u'=')) {
            if (values.contains(key))
                return key + u" is "_s + values[key] + u", expected none"_s;
        } else if (values.value(key, u"(none)"_s) != item.section(u'=', 1)) {
            return key + u" is "_s + values.value(key, u"(none)"_s) + u", expected "_s + item.section(u'=', 1);
        }
    }
    return QString();
}

// Root reads and writes files whatever their permissions say.
bool RunningAsRoot() { return geteuid() == 0; }

using Problems = QStringList;   // "file|unreadable" or "file|unwritable", in the order reported

void RecordProblems(SettingsStore& store, Problems& problems)
{
    // The lambda holds the list by reference, so the list must outlive every use of the store,
    // which the tests ensure by declaring it before the store's scope.
    store.onProblem = [&problems](const QString& fileName, SettingsProblem problem) {
        problems << fileName + (problem == SettingsProblem::Unreadable ? u"|unreadable"_s : u"|unwritable"_s);
    };
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void firstRunDefaults_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<double>("heightTwips");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("large");
        // 768 px at 96 dpi is 11520 twips; 600 px is 9000.
        QTest::newRow("traditional 1024x768") << 950 << 11520.0 << 1 << true;
        QTest::newRow("simplified 800x600") << 936 << 9000.0 << 0 << false;
        QTest::newRow("exactly 10000 twips is small") << 936 << 10000.0 << 0 << false;
    }
    void firstRunDefaults()
    {
        QFETCH(int, codePage);
        QFETCH(double, heightTwips);
        // With an empty store every option takes its default.
        MemorySettingsStore store;
        Options o;
        LoadOptions(store, {codePage, heightTwips}, o);
        QTEST(int(o.Language), "language");
        QTEST(o.LargeGui, "large");
        QCOMPARE(int(o.MoveDelay), 1);
        QCOMPARE(o.Sounds, true);
        QCOMPARE(int(o.Music), 0);
        QCOMPARE(int(o.BoardSmall) + o.PiecesSmall + o.BoardLarge + o.PiecesLarge, 0);
        QCOMPARE(o.UpgradeVer, u"4.83"_s);
        QVERIFY(o.UpgradeDate.isEmpty() && o.AdvertDate.isEmpty());
    }

    void storedValuesAreClamped()
    {
        MemorySettingsStore store;
        // Out-of-range texts are brought into range: BoardSmall 15 becomes 11, Music -2 becomes 0,
        // PiecesLarge 9 becomes 2 and Language 7 becomes 1; "loud" reads as Sounds off, "4.5" as
        // MoveDelay 4 and -5 as LargeGui on, while UpgradeVer is taken as stored.
        store.values[Opt(u"BoardSmall"_s)] = u"15"_s;
        store.values[Opt(u"Music"_s)] = u"-2"_s;
        store.values[Opt(u"Sounds"_s)] = u"loud"_s;
        store.values[Opt(u"MoveDelay"_s)] = u"4.5"_s;
        store.values[Opt(u"Language"_s)] = u"7"_s;
        store.values[Opt(u"LargeGui"_s)] = u"-5"_s;
        store.values[Opt(u"PiecesLarge"_s)] = u"9"_s;
        store.values[Gui(u"UpgradeVer"_s)] = u"5.01"_s;
        Options o;
        LoadOptions(store, {936, 0}, o);
        QCOMPARE(int(o.BoardSmall), 11);
        QCOMPARE(int(o.Music), 0);
        QCOMPARE(o.Sounds, false);
        QCOMPARE(int(o.MoveDelay), 4);
        QCOMPARE(int(o.Language), 1);
        QCOMPARE(o.LargeGui, true);
        QCOMPARE(int(o.PiecesLarge), 2);
        QCOMPARE(o.UpgradeVer, u"5.01"_s);
    }

    void saveOptionsWritesItsKeysInOrder()
    {
        MemorySettingsStore store;
        // A stored 2 loads as Sounds on and is written back as 1 once every key counts as changed.
        store.values[Opt(u"Sounds"_s)] = u"2"_s;
        Options o;
        LoadOptions(store, {936, 0}, o);
        QVERIFY(o.Sounds);
        // Clearing the log leaves only SaveOptions' writes to compare, in the order they happen.
        store.writes.clear();
        // A copy that has remembered nothing counts every key as changed.
        SavedState nothingRemembered;
        SaveOptions(store, o, nothingRemembered);
        QCOMPARE(store.values[Opt(u"Sounds"_s)], u"1"_s);
        const QStringList expected{Opt(u"MoveDelay"_s), Opt(u"BoardSmall"_s), Opt(u"PiecesSmall"_s),
                                   Opt(u"BoardLarge"_s), Opt(u"PiecesLarge"_s), Opt(u"Sounds"_s),
                                   Opt(u"Music"_s), Gui(u"UpgradeVer"_s), Gui(u"AdvertDate"_s)};
        QCOMPARE(store.writes, expected);
        // Language and LargeGui are written by their menus, never here.
        QVERIFY(!store.values.contains(Opt(u"Language"_s)));
        QVERIFY(!store.values.contains(Opt(u"LargeGui"_s)));
    }

    void lastLevelTakesTheLargerLocation()
    {
        MemorySettingsStore store;
        // Last is read from both locations and the larger, 120 over 80, is used; Curr 5000 is
        // capped at 4095.
        store.values[OlderLast()] = u"120"_s;
        store.values[Mir(u"Last"_s)] = u"80"_s;
        store.values[Mir(u"Curr"_s)] = u"5000"_s;
        PlayState play;
        LoginState login;
        LoadPuzzleState(store, play, login);
        QCOMPARE(int(play.lastLevel), 120);
        QCOMPARE(int(play.currLevel), 4095);
        SavedState nothingRemembered;
        SavePuzzleState(store, play, login, nothingRemembered);
        // The larger value goes to the newer Mirel location only.
        QCOMPARE(store.values[Mir(u"Last"_s)], u"120"_s);
        QCOMPARE(store.values[OlderLast()], u"120"_s);   // untouched, never written
        QVERIFY(!store.writes.contains(OlderLast()));
    }

    void rememberedToken_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("stored");
        const QString token(32, u'a');
        // Password is stored only when Remember is on and the password is a 32-character token; in
        // any other case the stored password becomes empty, replacing the old one, as with the 8-
        // and 33-character rows.
        QTest::newRow("token remembered") << token << true << token;
        QTest::newRow("remember off") << token << false << QString();
        QTest::newRow("typed password only") << u"secret12"_s << true << QString();
        QTest::newRow("33 characters") << QString(33, u'b') << true << QString();
    }
    void rememberedToken()
    {
        QFETCH(QString, password);
        QFETCH(bool, remember);
        MemorySettingsStore store;
        store.values[Mir(u"Password"_s)] = u"old token"_s;
        PlayState play;
        LoginState login{u"张三"_s, password, remember};
        // An empty SavedState makes every key count as changed, so all five Mirel keys are
        // written, in the order checked below.
        SavedState nothingRemembered;
        SavePuzzleState(store, play, login, nothingRemembered);
        QTEST(store.values[Mir(u"Password"_s)], "stored");
        QCOMPARE(store.values[Mir(u"UserName"_s)], u"张三"_s);
        QCOMPARE(store.values[Mir(u"Remember"_s)], remember ? u"1"_s : u"0"_s);
        const QStringList order{Mir(u"Last"_s), Mir(u"Curr"_s), Mir(u"UserName"_s), Mir(u"Password"_s),
                                Mir(u"Remember"_s)};
        QCOMPARE(store.writes, order);
    }

    void rememberReadsAnythingButZeroAsOn()
    {
        // Remember reads as off only for "0"; every other text here, including one that is no
        // number, reads as on.
        for (const auto& [text, on] : {std::pair{u"0"_s, false}, {u"1"_s, true}, {u"no"_s, true}, {u""_s, true}}) {
            MemorySettingsStore store;
            store.values[Mir(u"Remember"_s)] = text;
            PlayState play;
            LoginState login;
            LoadPuzzleState(store, play, login);
            QCOMPARE(login.Remember, on);
        }
    }

    void iniFilesPerApplicationOwnerOnly()
    {
        QTemporaryDir dir;
        // setPath affects every later user-scope INI QSettings in this process, so each test that
        // uses IniSettingsStore first points it at a temporary folder of its own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        {
            IniSettingsStore store;
            store.Write(u"Vantor"_s, u"Mirel"_s, u"Password"_s, QString(32, u'x'));
            store.Write(u"Vantor"_s, u"Options"_s, u"Pos"_s, u"10,20"_s);
            // Each application gets its own file, Vantor.ini, with one section per settings group.
            store.Flush();
            QCOMPARE(store.FileName(u"Vantor"_s), dir.path() + u"/Vantor.ini"_s);
            QCOMPARE(store.Read(u"Vantor"_s, u"Options"_s, u"Pos"_s, QString()), u"10,20"_s);
        }
        // The store has been destroyed at the end of the block, so the file is checked as it was
        // left.
        const QString file = dir.path() + u"/Vantor.ini"_s;
        QVERIFY(QFile::exists(file));
        // The file has no read or write bits for group or others.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                             | QFile::WriteOther), QFile::Permissions());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("[Mirel]"));
        QVERIFY(text.contains("Password=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"));

        // A second store sees the first one's values, and an absent key its default.
        IniSettingsStore again;
        QCOMPARE(again.Read(u"Vantor"_s, u"Mirel"_s, u"Password"_s, QString()).size(), 32);
        // A key in a file that does not exist, here Mirel.ini, gives the default.
        QCOMPARE(again.Read(u"Mirel"_s, u"Gui"_s, u"Last"_s, u"0"_s), u"0"_s);
    }
    // A run saves only what changed since start-up, in the fixed order, and
    // remembers it, so that saving again writes nothing.
    void saveWritesOnlyWhatChanged_data()
    {
        // stored is the store before start-up, changes are applied one by one, written is the keys
        // Close writes in order, and after is checked with Mismatch, where a key without '=' must
        // be absent.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("after");
        const QString token(LoginTokenLength, u't');
        // With no change nothing is written, and keys that were never stored, such as MoveDelay
        // and Curr, stay absent instead of being filled with defaults.
        QTest::newRow("nothing changed, nothing written")
            << QStringList{Mir(u"Last"_s) + u"=4"_s, Opt(u"Music"_s) + u"=3"_s} << QStringList{} << QStringList{}
            << QStringList{Mir(u"Last"_s) + u"=4"_s, Opt(u"Music"_s) + u"=3"_s, Opt(u"MoveDelay"_s), Mir(u"Curr"_s)};
        // A value that did not change is not rewritten, even when its stored text (2 for Sounds, 9
        // for MoveDelay) is not what a save would write.
        QTest::newRow("stored 2 for Sounds reads as on and stays")
            << QStringList{Opt(u"Sounds"_s) + u"=2"_s} << QStringList{} << QStringList{}
            << QStringList{Opt(u"Sounds"_s) + u"=2"_s};
        QTest::newRow("a value out of range stays until changed")
            << QStringList{Opt(u"MoveDelay"_s) + u"=9"_s} << QStringList{} << QStringList{}
            << QStringList{Opt(u"MoveDelay"_s) + u"=9"_s};
        // Changes made out of order are written in the fixed order MoveDelay, Music, AdvertDate,
        // and the untouched Sounds stays absent.
        QTest::newRow("changed options in the save order")
            << QStringList{} << QStringList{u"Music=5"_s, u"AdvertDate=2026-12-12"_s, u"MoveDelay=3"_s}
            << QStringList{Opt(u"MoveDelay"_s), Opt(u"Music"_s), Gui(u"AdvertDate"_s)}
            << QStringList{Opt(u"MoveDelay"_s) + u"=3"_s, Opt(u"Music"_s) + u"=5"_s,
                           Gui(u"AdvertDate"_s) + u"=2026-12-12"_s, Opt(u"Sounds"_s)};
        // Only the final value is compared with the remembered one, so a change undone before the
        // close writes nothing.
        QTest::newRow("changed and changed back")
            << QStringList{Opt(u"MoveDelay"_s) + u"=2"_s} << QStringList{u"MoveDelay=4"_s, u"MoveDelay=2"_s}
            << QStringList{} << QStringList{Opt(u"MoveDelay"_s) + u"=2"_s};
        QTest::newRow("a pass and the next level entered")
            << QStringList{Mir(u"Last"_s) + u"=4"_s, Mir(u"Curr"_s) + u"=3"_s} << QStringList{u"Last=5"_s, u"Curr=4"_s}
            << QStringList{Mir(u"Last"_s), Mir(u"Curr"_s)}
            << QStringList{Mir(u"Last"_s) + u"=5"_s, Mir(u"Curr"_s) + u"=4"_s};
        // Curr is written when it goes down, while Last, unchanged, keeps 4.
        QTest::newRow("an earlier level entered")
            << QStringList{Mir(u"Last"_s) + u"=4"_s, Mir(u"Curr"_s) + u"=3"_s} << QStringList{u"Curr=1"_s}
            << QStringList{Mir(u"Curr"_s)} << QStringList{Mir(u"Last"_s) + u"=4"_s, Mir(u"Curr"_s) + u"=1"_s};
        // Turning Remember off writes an empty Password together with Remember 0.
        QTest::newRow("remember off erases the token")
            << QStringList{Mir(u"Password"_s) + u"="_s + token, Mir(u"Remember"_s) + u"=1"_s}
            << QStringList{u"Remember=0"_s} << QStringList{Mir(u"Password"_s), Mir(u"Remember"_s)}
            << QStringList{Mir(u"Password"_s) + u"="_s, Mir(u"Remember"_s) + u"=0"_s};
        // A typed 8-character password never reaches the store, so Password stays absent while
        // UserName is written.
        QTest::newRow("a typed password is never saved")
            << QStringList{} << QStringList{u"UserName=张三"_s, u"Password=secret12"_s}
            << QStringList{Mir(u"UserName"_s)} << QStringList{Mir(u"UserName"_s) + u"=张三"_s, Mir(u"Password"_s)};
    }
    void saveWritesOnlyWhatChanged()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, after);
        MemorySettingsStore store;
        store.values = Values(stored);
        ProgramRun run;
        QVERIFY(Start(store, run));
        for (const QString& change : changes)
            QVERIFY(Change(store, run, change));
        Close(store, run);
        QTEST(store.writes, "written");
        QCOMPARE(Mismatch(store.values, after), QString());
        // Close leaves nothing unflushed.
        QVERIFY(!store.HasUnflushed());
        store.writes.clear();
        // The first Close updated what was remembered, so a second one finds no change.
        Close(store, run);
        QCOMPARE(store.writes, QStringList());
    }

    // Last is written only when this copy passed a level, and then as the
    // larger of its own and the stored value, read after a flush.
    void lastNeverGoesDown_data()
    {
        QTest::addColumn<QString>("stored");      // null: none
        QTest::addColumn<QString>("otherCopy");   // what another copy saved meanwhile; null: nothing
        QTest::addColumn<int>("mine");            // this copy's lastLevel when it saves
        QTest::addColumn<bool>("atOnce");         // SaveProgress, or the close
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("written");
        // Rows cover a first run with no stored Last, another copy further ahead and a stored text
        // that is no number; Last is written only when this copy's value differs from its loaded
        // one.
        QTest::newRow("a pass saved at once") << u"4"_s << QString() << 5 << true << u"5"_s << true;
        QTest::newRow("a pass saved at the close") << u"4"_s << QString() << 5 << false << u"5"_s << true;
        QTest::newRow("a first pass on a first run") << QString() << QString() << 1 << true << u"1"_s << true;
        // The other copy's 9, read after the flush, beats this copy's 5 whether the save happens
        // at once or at the close.
        QTest::newRow("other copy further, saved at once") << u"4"_s << u"9"_s << 5 << true << u"9"_s << true;
        QTest::newRow("other copy further, saved at the close") << u"4"_s << u"9"_s << 5 << false << u"9"_s << true;
        QTest::newRow("this copy further than the other") << u"4"_s << u"6"_s << 8 << true << u"8"_s << true;
        // This copy's 4 equals what it loaded, so there was no pass here: Last is not written and
        // the other copy's 9 stays.
        QTest::newRow("no pass here keeps the other copy's") << u"4"_s << u"9"_s << 4 << false << u"9"_s << false;
        // Stored text that is no number does not beat this copy's 1, so 1 is written.
        QTest::newRow("stored text that is no number") << u"many"_s << QString() << 1 << true << u"1"_s << true;
    }
    void lastNeverGoesDown()
    {
        QFETCH(QString, stored);
        QFETCH(QString, otherCopy);
        QFETCH(int, mine);
        QFETCH(bool, atOnce);
        MemorySettingsStore store;
        if (!stored.isNull())
            store.values[Mir(u"Last"_s)] = stored;
        ProgramRun run;
        QVERIFY(Start(store, run));
        // The other copy's save is placed after Start, so the Last this copy loaded and remembered
        // is still the stored one.
        if (!otherCopy.isNull())
            store.otherCopy[Mir(u"Last"_s)] = otherCopy;
        run.play.lastLevel = int16_t(mine);
        if (atOnce)
            SaveProgress(store, run.play, run.saved);
        else
            Close(store, run);
        QTEST(store.values.value(Mir(u"Last"_s)), "expected");
        QTEST(store.writes.contains(Mir(u"Last"_s)), "written");
        // This copy's own value is what a later save compares with.
        QCOMPARE(run.saved.Text(Mir(u"Last"_s)), QString::number(mine));
    }

    // The progress is saved as it changes, and flushed at once; the options
    // wait for the close.
    void saveProgressWritesOnlyTheProgress_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("written");        // by SaveProgress
        QTest::addColumn<QStringList>("writtenAtClose");
        // Stored Last is 3 and Curr is 1, so Curr=0 or Curr=2 is a change, and Last=4 is a pass.
        QTest::newRow("a level entered") << QStringList{u"Curr=2"_s} << QStringList{Mir(u"Curr"_s)} << QStringList{};
        QTest::newRow("a level passed") << QStringList{u"Last=4"_s, u"Curr=3"_s}
                                        << QStringList{Mir(u"Last"_s), Mir(u"Curr"_s)} << QStringList{};
        QTest::newRow("nothing changed") << QStringList{} << QStringList{} << QStringList{};
        // An option change is not written by SaveProgress; it waits for Close.
        QTest::newRow("only an option changed") << QStringList{u"MoveDelay=3"_s} << QStringList{}
                                                << QStringList{Opt(u"MoveDelay"_s)};
        QTest::newRow("option and level") << QStringList{u"Music=2"_s, u"Curr=0"_s} << QStringList{Mir(u"Curr"_s)}
                                          << QStringList{Opt(u"Music"_s)};
    }
    void saveProgressWritesOnlyTheProgress()
    {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, written);
        MemorySettingsStore store;
        // The progress is stored before Start, so the remembered counters are Last 3 and Curr 1.
        store.values = Values({Mir(u"Last"_s) + u"=3"_s, Mir(u"Curr"_s) + u"=1"_s});
        ProgramRun run;
        QVERIFY(Start(store, run));
        for (const QString& change : changes)
            QVERIFY(Change(store, run, change));
        SaveProgress(store, run.play, run.saved);
        QCOMPARE(store.writes, written);
        QVERIFY(!store.HasUnflushed());
        // With nothing to write, SaveProgress does not flush at all.
        if (written.isEmpty())
            QCOMPARE(store.flushes, 0);
        store.writes.clear();
        // The progress is already remembered as saved, so Close writes only the options.
        Close(store, run);
        QTEST(store.writes, "writtenAtClose");
    }

    // A level file shorter than the stored progress clamps it for play, but
    // the stored Last stays until the player passes a level beyond it.
    void shorterLevelFileKeepsStoredProgress_data()
    {
        QTest::addColumn<QString>("stored");    // null: none
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("passes");        // newest levels passed during the run
        QTest::addColumn<int>("lastInPlay");    // after the clamp
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("written");
        // With 3 levels the stored 37 is clamped to 3 for play, but without a pass Last is not
        // written, so 37 stays.
        QTest::newRow("3 levels, stored 37") << u"37"_s << 3 << 0 << 3 << u"37"_s << false;
        // With 50 levels, 37 fits, and one pass raises it to 38.
        QTest::newRow("50 levels, stored 37, one pass") << u"37"_s << 50 << 1 << 37 << u"38"_s << true;
        QTest::newRow("3 levels, stored 2, the last one passed") << u"2"_s << 3 << 1 << 2 << u"3"_s << true;
        // On a first run nothing is stored, so play starts at 0 and two passes give 2.
        QTest::newRow("3 levels, first run, two passes") << QString() << 3 << 2 << 0 << u"2"_s << true;
    }
    void shorterLevelFileKeepsStoredProgress()
    {
        QFETCH(QString, stored);
        QFETCH(int, levels);
        QFETCH(int, passes);
        QTemporaryDir dir;
        const QString levelFile = dir.filePath(u"MIREL.EPD"_s);
        // One line per level, repeated levels times, so the file holds exactly that many entries.
        WriteFile(levelFile, QByteArray("3k5/9/9/9/9/9/9/9/9/4K4 w\r\n").repeated(levels));
        MemorySettingsStore store;
        if (!stored.isNull())
            store.values[Mir(u"Last"_s)] = stored;
        ProgramRun run;
        QVERIFY(Start(store, run, levelFile));
        QCOMPARE(int(run.play.puzzleCount), levels);
        QTEST(int(run.play.lastLevel), "lastInPlay");
        // Each pass enters the newest level open to the player (currLevel = lastLevel) and then
        // opens the next; the check makes sure that newest level exists in the file, as with 3
        // levels and stored 2, where one pass gives 3.
        for (int i = 0; i < passes; ++i) {
            QVERIFY(run.play.lastLevel < run.play.puzzleCount);
            run.play.currLevel = run.play.lastLevel;
            run.play.lastLevel = int16_t(run.play.currLevel + 1);
        }
        Close(store, run);
        QTEST(store.values.value(Mir(u"Last"_s)), "expected");
        QTEST(store.writes.contains(Mir(u"Last"_s)), "written");
    }

    // Two copies on the same INI files. The other copy runs from start to
    // close in a process of its own while this one is open, as when a second
    // window is started and closed first. It has to be a process: within one
    // process QSettings shares a single cache per file between its objects,
    // so two stores there would see each other's unsaved values at once.
    void twoCopies_data()
    {
        QTest::addColumn<QByteArray>("ini");           // Vantor.ini before both copies start
        QTest::addColumn<QStringList>("otherChanges");
        QTest::addColumn<QStringList>("myChanges");
        QTest::addColumn<QStringList>("after");        // "Section/Key=value"
        // Both copies start from Last 0 and Curr 0.
        const QByteArray lastZero = "[Mirel]\nLast=0\nCurr=0\n";
        QTest::newRow("other copy passed a level, this one only closes")
            << lastZero << QStringList{u"Last=1"_s, u"Curr=1"_s} << QStringList{}
            << QStringList{u"Mirel/Last=1"_s, u"Mirel/Curr=1"_s};
        QTest::newRow("each copy keeps the option it changed")
            << QByteArray("[Options]\nMoveDelay=1\nMusic=0\n") << QStringList{u"MoveDelay=3"_s}
            << QStringList{u"Music=5"_s} << QStringList{u"Options/MoveDelay=3"_s, u"Options/Music=5"_s};
        QTest::newRow("the later close wins on the same option")
            << QByteArray() << QStringList{u"MoveDelay=3"_s} << QStringList{u"MoveDelay=5"_s}
            << QStringList{u"Options/MoveDelay=5"_s};
        // This copy's 2 is below the other copy's 6 read from the file, so 6 stays.
        QTest::newRow("fewer passes here never lower Last")
            << lastZero << QStringList{u"Last=6"_s} << QStringList{u"Last=2"_s} << QStringList{u"Mirel/Last=6"_s};
        QTest::newRow("more passes here raise Last")
            << lastZero << QStringList{u"Last=2"_s} << QStringList{u"Last=6"_s} << QStringList{u"Mirel/Last=6"_s};
        // The at-once save writes Last as the larger, 6, but Curr as this copy's own value, 1.
        QTest::newRow("progress saved at once meets the other copy's")
            << lastZero << QStringList{u"Last=6"_s, u"Curr=6"_s}
            << QStringList{u"Last=1"_s, u"Curr=1"_s, u"progress"_s}
            << QStringList{u"Mirel/Last=6"_s, u"Mirel/Curr=1"_s};
        // This copy changed nothing, so the other copy's login stays.
        QTest::newRow("the other copy's login stays")
            << lastZero << QStringList{u"UserName=张三"_s} << QStringList{}
            << QStringList{u"Mirel/UserName=张三"_s, u"Mirel/Last=0"_s};
    }
    void twoCopies()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, otherChanges);
        QFETCH(QStringList, myChanges);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Vantor.ini"_s);
        // An empty ini means no file at all, so both copies start from defaults.
        if (!ini.isEmpty())
            WriteFile(file, ini);
        // The path must be set before the store opens; the child sets the same folder for itself
        // from its command line.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QByteArray leftByOther;
        {
            IniSettingsStore store;
            Problems problems;
            RecordProblems(store, problems);
            ProgramRun mine;
            QVERIFY(Start(store, mine));

            QProcess other;
            other.setProcessChannelMode(QProcess::ForwardedChannels);
            // The child is this same test program, run with SecondCopy, which main hands to
            // RunSecondCopy; its output goes to this process's channels, and the wait is up to 60
            // seconds.
            other.start(QCoreApplication::applicationFilePath(), QStringList{SecondCopy, dir.path()} + otherChanges);
            QVERIFY(other.waitForFinished(60000));
            QCOMPARE(other.exitStatus(), QProcess::NormalExit);
            QCOMPARE(other.exitCode(), 0);
            // Taken after the other copy closes and before this one changes anything, to compare
            // with the file after a close that changed nothing.
            leftByOther = FileBytes(file);
            QVERIFY(!leftByOther.isEmpty());

            for (const QString& change : myChanges)
                QVERIFY(Change(store, mine, change));
            Close(store, mine);
            QCOMPARE(problems, Problems());
        }
        // A copy that changed nothing leaves the file as the other one saved it.
        if (myChanges.isEmpty())
            QCOMPARE(FileBytes(file), leftByOther);
        // Read once this store has been destroyed, with keys written as "Section/Key".
        QSettings saved(file, QSettings::IniFormat);
        for (const QString& item : after)
            QCOMPARE(saved.value(item.section(u'=', 0, 0)).toString(), item.section(u'=', 1));
    }

    // A settings file that exists but cannot be read gives defaults, is
    // reported once, and is never written, not even by a sync.
    void unreadableFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a folder in the file's place") << u"folder"_s;
        QTest::newRow("mode 000") << u"000"_s;
        // Mode 200 leaves the owner only write permission.
        QTest::newRow("mode 200, write only") << u"200"_s;
    }
    void unreadableFileIsLeftAlone()
    {
        QFETCH(QString, how);
        // Root can read the file whatever its mode, so only the folder case runs as root.
        if (how != u"folder"_s && RunningAsRoot())
            QSKIP("root reads a file whatever its mode");
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Vantor.ini"_s);
        const QByteArray content = "[Options]\nMoveDelay=3\n[Mirel]\nLast=7\n";
        if (how == u"folder"_s) {
            QVERIFY(QDir(dir.path()).mkdir(u"Vantor.ini"_s));
        } else {
            WriteFile(file, content);
            QVERIFY(QFile::setPermissions(file, how == u"000"_s ? QFile::Permissions()
                                                                 : QFile::Permissions(QFile::WriteOwner)));
        }
        // Gives the owner read and write again at the end so that QTemporaryDir can remove the
        // file.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); });
        // The folder's entries and the file's time are taken before any store opens, so that any
        // write shows as a new entry or a new time.
        const QStringList entriesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QDateTime modifiedBefore = QFileInfo(file).lastModified();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        Problems problems;
        {
            IniSettingsStore store;
            RecordProblems(store, problems);
            ProgramRun run;
            QVERIFY(Start(store, run));
            // The file's MoveDelay 3 and Last 7 are not seen; the defaults are used.
            QCOMPARE(int(run.options.MoveDelay), 1);
            QCOMPARE(int(run.play.lastLevel), 0);
            for (const QString& change : {u"MoveDelay=4"_s, u"Last=1"_s, u"progress"_s})
                QVERIFY(Change(store, run, change));
            Close(store, run);
            // An extra Flush shows that even a sync writes nothing.
            store.Flush();
            // Nothing was written: no file beside it (a lock, a temporary
            // file), and the file or folder as it was.
            const auto entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QCOMPARE(entries, entriesBefore);
            QCOMPARE(QFileInfo(file).lastModified(), modifiedBefore);
            if (how == u"folder"_s) {
                QVERIFY(QFileInfo(file).isDir());
                QVERIFY(QDir(file).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
            } else {
                QCOMPARE(QFile::permissions(file) & (QFile::ReadOwner | QFile::WriteOwner),
                         how == u"000"_s ? QFile::Permissions() : QFile::Permissions(QFile::WriteOwner));
            }
            // The player repairs the file while the program still runs: what
            // this run changed still never goes into it, not even at the end.
            if (how == u"folder"_s) {
                QVERIFY(QDir(dir.path()).rmdir(u"Vantor.ini"_s));
                WriteFile(file, content);
            } else {
                QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
            }
            // Once repaired, a further change and Close still write nothing, as the store keeps
            // leaving the file alone for the rest of its life.
            QVERIFY(Change(store, run, u"Music=2"_s));
            Close(store, run);
        }
        // Several saves, one report.
        QCOMPARE(problems, Problems{file + u"|unreadable"_s});
        // The repaired content stays byte for byte.
        QCOMPARE(FileBytes(file), content);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"Vantor.ini"_s});
    }

    // Settings that cannot be saved are reported once, whatever the number
    // of saves, and what could be read is still used.
    void unwritableSettingsAreReported_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("reported");
        // A regular file at the config path means the folder can't exist, so there is nothing to
        // read either; the last row is a writable control.
        QTest::newRow("config folder is a file") << u"file"_s << true;
        QTest::newRow("read-only config folder") << u"folder 500"_s << true;
        QTest::newRow("read-only file") << u"file 400"_s << true;
        QTest::newRow("writable folder and file") << u"writable"_s << false;
    }
    void unwritableSettingsAreReported()
    {
        QFETCH(QString, how);
        QFETCH(bool, reported);
        // Root can write whatever the mode, so the permission rows are skipped as root.
        if ((how == u"folder 500"_s || how == u"file 400"_s) && RunningAsRoot())
            QSKIP("root writes a file whatever its mode");
        QTemporaryDir dir;
        const QString config = dir.filePath(u"config"_s);
        const QString file = config + u"/Vantor.ini"_s;
        const QByteArray content = "[Options]\nMoveDelay=3\n";
        if (how == u"file"_s) {
            WriteFile(config, "not a folder\n");
        } else {
            QVERIFY(QDir(dir.path()).mkdir(u"config"_s));
            WriteFile(file, content);
            if (how == u"file 400"_s)
                QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
            if (how == u"folder 500"_s)
                QVERIFY(QFile::setPermissions(config, QFile::ReadOwner | QFile::ExeOwner));
        }
        // Gives the owner full rights to the folder again so it can be removed; in the "file" case
        // there is no folder to restore.
        const auto restore = qScopeGuard([&] {
            if (how != u"file"_s)
                QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        Problems problems;
        {
            IniSettingsStore store;
            RecordProblems(store, problems);
            ProgramRun run;
            QVERIFY(Start(store, run));
            // With the config path a file nothing is read and MoveDelay keeps its default 1; in
            // the other rows 3 comes from the file.
            QCOMPARE(int(run.options.MoveDelay), how == u"file"_s ? 1 : 3);
            QVERIFY(Change(store, run, u"MoveDelay=4"_s));
            // The first Close, then a progress save and a second Close, make several save attempts
            // that still give one report.
            Close(store, run);
            for (const QString& change : {u"Last=1"_s, u"progress"_s, u"Music=2"_s})
                QVERIFY(Change(store, run, change));
            Close(store, run);
        }
        QCOMPARE(problems, reported ? Problems{file + u"|unwritable"_s} : Problems());
        if (how == u"file 400"_s) {
            // Untouched, and still read-only: keeping it to its owner never widens it.
            QCOMPARE(FileBytes(file), content);
            QCOMPARE(QFile::permissions(file) & (QFile::ReadOwner | QFile::WriteOwner),
                     QFile::Permissions(QFile::ReadOwner));
        }
    }

    void problemTextNamesTheFile_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<SettingsProblem>("problem");
        QTest::addColumn<QString>("text");
        const QString file = u"/home/li/.config/Vantor.ini"_s;
        // Script 0 gives the simplified texts and 1 the traditional ones; each names the file
        // after its first sentence, followed by two CR LF pairs and a second sentence that differs
        // by problem.
        QTest::newRow("unreadable, simplified") << 0 << SettingsProblem::Unreadable
            << u"无法读取设置文件 "_s + file + u"\r\n\r\n本次运行使用默认设置，该文件不会被改动。"_s;
        QTest::newRow("unreadable, traditional") << 1 << SettingsProblem::Unreadable
            << u"無法讀取設置文件 "_s + file + u"\r\n\r\n本次運行使用默認設置，該文件不會被改動。"_s;
        QTest::newRow("unwritable, simplified") << 0 << SettingsProblem::Unwritable
            << u"无法保存设置文件 "_s + file + u"\r\n\r\n您的进度和选项可能无法保存。"_s;
        QTest::newRow("unwritable, traditional") << 1 << SettingsProblem::Unwritable
            << u"無法保存設置文件 "_s + file + u"\r\n\r\n您的進度和選項可能無法保存。"_s;
    }
    void problemTextNamesTheFile()
    {
        QFETCH(int, script);
        QFETCH(SettingsProblem, problem);
        // SetTextScript is set back to 0 before the check, so a failing comparison still leaves
        // script 0 for later tests.
        SetTextScript(script);
        const QString text = SettingsProblemText(u"/home/li/.config/Vantor.ini"_s, problem);
        SetTextScript(0);
        QTEST(text, "text");
    }
};

int main(int argc, char* argv[])
{
    // A main of its own, not QTEST_MAIN, so the same program can also run as the second copy.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // More than two arguments with SecondCopy first: run as the second copy, over the given folder
    // and changes, and return its exit code in place of running the tests.
    if (arguments.size() > 2 && arguments[1] == SecondCopy)
        return RunSecondCopy(arguments[2], arguments.mid(3));
    TestSettings tests;
    // Sets the source path used by QFINDTESTDATA, as QTEST_MAIN would.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_settings.moc"
