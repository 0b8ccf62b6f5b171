// Options and saved progress: defaults of a first run, clamps of stored text,
// the older Last location, the remembered-token rule and the INI files.
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "doubles.h"
#include "play/boardstate.h"
#include "usercentre/loginstate.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace mirel;
using namespace Qt::StringLiterals;
using test::MemorySettingsStore;

namespace {
QString Opt(const QString& key) { return MemorySettingsStore::Path(u"Vantor"_s, u"Options"_s, key); }
QString Gui(const QString& key) { return MemorySettingsStore::Path(u"Vantor"_s, u"Gui"_s, key); }
QString Mir(const QString& key) { return MemorySettingsStore::Path(u"Vantor"_s, u"Mirel"_s, key); }
QString OlderLast() { return MemorySettingsStore::Path(u"Mirel"_s, u"Gui"_s, u"Last"_s); }
}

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
        store.values[Opt(u"Sounds"_s)] = u"2"_s;
        Options o;
        LoadOptions(store, {936, 0}, o);
        QVERIFY(o.Sounds);
        store.writes.clear();
        SaveOptions(store, o);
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
        store.values[OlderLast()] = u"120"_s;
        store.values[Mir(u"Last"_s)] = u"80"_s;
        store.values[Mir(u"Curr"_s)] = u"5000"_s;
        PlayState play;
        LoginState login;
        LoadPuzzleState(store, play, login);
        QCOMPARE(int(play.lastLevel), 120);
        QCOMPARE(int(play.currLevel), 4095);
        SavePuzzleState(store, play, login);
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
        SavePuzzleState(store, play, login);
        QTEST(store.values[Mir(u"Password"_s)], "stored");
        QCOMPARE(store.values[Mir(u"UserName"_s)], u"张三"_s);
        QCOMPARE(store.values[Mir(u"Remember"_s)], remember ? u"1"_s : u"0"_s);
        const QStringList order{Mir(u"Last"_s), Mir(u"Curr"_s), Mir(u"UserName"_s), Mir(u"Password"_s),
                                Mir(u"Remember"_s)};
        QCOMPARE(store.writes, order);
    }

    void rememberReadsAnythingButZeroAsOn()
    {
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
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        {
            IniSettingsStore store;
            store.Write(u"Vantor"_s, u"Mirel"_s, u"Password"_s, QString(32, u'x'));
            store.Write(u"Vantor"_s, u"Options"_s, u"Pos"_s, u"10,20"_s);
            store.Flush();
            QCOMPARE(store.FileName(u"Vantor"_s), dir.path() + u"/Vantor.ini"_s);
            QCOMPARE(store.Read(u"Vantor"_s, u"Options"_s, u"Pos"_s, QString()), u"10,20"_s);
        }
        const QString file = dir.path() + u"/Vantor.ini"_s;
        QVERIFY(QFile::exists(file));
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
        QCOMPARE(again.Read(u"Mirel"_s, u"Gui"_s, u"Last"_s, u"0"_s), u"0"_s);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
