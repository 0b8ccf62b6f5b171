// Sound effects: which file an effect names and when it is played, the choice
// of effect for a move, the shipped wave files, and the SDL2_mixer player on
// SDL's dummy device and with no device at all.
#include "display/effects.h"
#include "display/sdlsoundplayer.h"
#include "doubles.h"
#include "kivra.h"

#include <QtEndian>
#include <QtTest>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace mirel;
using namespace Qt::StringLiterals;

namespace {

// The effects are a few seconds at most; a player that is still sounding
// after this long has not replaced the long effect with the short one.
constexpr int ShortEffectEndsMs = 1000;

// Full scale is 32767; a quiet but audible effect peaks well above a tenth.
constexpr int AudiblePeak = 3277;

struct WaveFile {
    int format = 0;        // 1 for PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QByteArray data;
};

// Reads the chunks of a RIFF wave file, enough to check what the synthesiser
// wrote without trusting the decoder under test.
std::optional<WaveFile> ReadWave(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    WaveFile wave;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        if (at + 8 + size > bytes.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            wave.format = u16(at + 8);
            wave.channels = u16(at + 10);
            wave.rate = int(u32(at + 12));
            wave.bits = u16(at + 22);
            haveFormat = true;
        } else if (id == "data") {
            wave.data = bytes.mid(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    if (!haveFormat)
        return std::nullopt;
    return wave;
}

// The header of a 22050 Hz mono 16-bit wave file that announces dataBytes of
// samples, for files that lie about their length.
QByteArray PcmHeader(quint32 dataBytes)
{
    QByteArray header;
    const auto put = [&](auto value) {
        char bytes[sizeof value];
        qToLittleEndian(value, bytes);
        header.append(bytes, sizeof value);
    };
    const auto put16 = [&](quint16 value) { put(value); };
    const auto put32 = [&](quint32 value) { put(value); };
    header.append("RIFF");
    put32(36 + dataBytes);
    header.append("WAVEfmt ");
    put32(16);
    put16(1);            // PCM
    put16(1);            // mono
    put32(22050);
    put32(22050 * 2);    // bytes a second
    put16(2);            // bytes a frame
    put16(16);
    header.append("data");
    put32(dataBytes);
    return header;
}

int PeakOf(const QByteArray& pcm16)
{
    int peak = 0;
    for (qsizetype at = 0; at + 1 < pcm16.size(); at += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm16.constData() + at))));
    return peak;
}

} // namespace

class TestSound : public QObject {
    Q_OBJECT

    QString appPath;   // the source data folder, laid out as the program folder
    QTemporaryDir scratch;

    QString Shipped(QLatin1StringView name) const { return EffectPath(appPath, name); }
    QString Scratch(const QString& name) const { return scratch.filePath(name); }

private slots:
    void initTestCase()
    {
        // The tests must run on a machine without a sound card, and must not
        // disturb one that has.
        qputenv("SDL_AUDIODRIVER", "dummy");
        const QString sounds = QFINDTESTDATA("../../data/SOUNDS");
        QVERIFY(!sounds.isEmpty());
        appPath = QFileInfo(sounds).absolutePath() + u'/';
        QVERIFY(scratch.isValid());
    }

    void playEffect_data()
    {
        QTest::addColumn<QString>("appPath");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("soundsOn");
        QTest::addColumn<QStringList>("played");
        for (const QLatin1StringView name : Effect::All) {
            const QString file = "/opt/Mirel/SOUNDS/"_L1 + name + ".WAV"_L1;
            QTest::addRow("%s on", name.data()) << u"/opt/Mirel/"_s << QString(name) << true << QStringList{file};
            QTest::addRow("%s off", name.data()) << u"/opt/Mirel/"_s << QString(name) << false << QStringList{};
        }
        QTest::newRow("folder with spaces and Chinese")
            << u"/home/王 明/象棋 Mirel/"_s << u"WIN"_s << true << QStringList{u"/home/王 明/象棋 Mirel/SOUNDS/WIN.WAV"_s};
        QTest::newRow("relative folder") << u"./"_s << u"CLICK"_s << true << QStringList{u"./SOUNDS/CLICK.WAV"_s};
    }

    void playEffect()
    {
        QFETCH(QString, appPath);
        QFETCH(QString, name);
        QFETCH(bool, soundsOn);
        QFETCH(QStringList, played);
        test::RecordingSoundPlayer player;
        PlayEffect(player, appPath, soundsOn, name);
        QCOMPARE(player.played, played);
        QCOMPARE(player.stops, 0);
    }

    void moveEffectName_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sideAfter");
        QTest::addColumn<QString>("name");
        // Black to move after the move means Red moved, and the other way round.
        const struct {
            const char* what;
            int status;
            QLatin1StringView red, black;
        } rows[] = {
            {"quiet", 0, Effect::Move, Effect::Move2},
            {"capture", KIVRA_CAPTURE, Effect::Capture, Effect::Capture2},
            {"check", KIVRA_CHECK, Effect::Check, Effect::Check2},
            {"check with capture", KIVRA_CAPTURE | KIVRA_CHECK, Effect::Check, Effect::Check2},
            // The end-of-game bits are judged elsewhere; they change no effect here.
            {"capture ending by repetition", KIVRA_CAPTURE | KIVRA_REPETITION, Effect::Capture, Effect::Capture2},
            {"quiet under the draw rule", KIVRA_DRAW_RULE, Effect::Move, Effect::Move2},
            {"check with every end bit", KIVRA_CHECK | KIVRA_NO_MOVES | KIVRA_REPETITION | KIVRA_DRAW_RULE,
             Effect::Check, Effect::Check2},
        };
        for (const auto& row : rows) {
            QTest::addRow("red %s", row.what) << row.status << 1 << QString(row.red);
            QTest::addRow("black %s", row.what) << row.status << 0 << QString(row.black);
        }
    }

    void moveEffectName()
    {
        QFETCH(int, status);
        QFETCH(int, sideAfter);
        QFETCH(QString, name);
        QCOMPARE(MoveEffectName(status, sideAfter), name);
    }

    // The folder holds the ten effects under their exact names, each one a
    // different sound, and nothing the program would not play.
    void shippedFilesAreTheTen()
    {
        QStringList expected;
        for (const QLatin1StringView name : Effect::All)
            expected.append(name + ".WAV"_L1);
        expected.sort();
        QStringList present = QDir(appPath + u"SOUNDS"_s).entryList(QDir::Files | QDir::Hidden);
        present.sort();
        QCOMPARE(present, expected);

        QSet<QByteArray> contents;
        for (const QLatin1StringView name : Effect::All) {
            QFile file(Shipped(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents.insert(file.readAll());
        }
        QCOMPARE(contents.size(), qsizetype(Effect::All.size()));
    }

    void shippedFileIsShortAudiblePcm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("maxSeconds");
        for (const QLatin1StringView name : Effect::All) {
            const bool ending = name == Effect::Win || name == Effect::Loss;
            QTest::newRow(name.data()) << QString(name) << (ending ? 2.0 : 1.5);
        }
    }

    void shippedFileIsShortAudiblePcm()
    {
        QFETCH(QString, name);
        QFETCH(double, maxSeconds);
        const QString path = EffectPath(appPath, name);
        const std::optional<WaveFile> wave = ReadWave(path);
        QVERIFY2(wave, qPrintable(path));
        QCOMPARE(wave->format, 1);
        QCOMPARE(wave->channels, 1);
        QCOMPARE(wave->bits, 16);
        QVERIFY2(wave->rate == 22050 || wave->rate == 44100, qPrintable(QString::number(wave->rate)));
        const double seconds = double(wave->data.size()) / 2 / wave->rate;
        QVERIFY2(seconds >= 0.03 && seconds <= maxSeconds, qPrintable(QString::number(seconds)));
        const int peak = PeakOf(wave->data);
        QVERIFY2(peak >= AudiblePeak, qPrintable(QString::number(peak)));
        QVERIFY2(peak < 32767, "the effect clips");

        // And the mixer the program plays through decodes it.
        SdlSoundPlayer player;
        QVERIFY(player.AudioOpen());
        const std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(
            Mix_LoadWAV(QFile::encodeName(path).constData()), &Mix_FreeChunk);
        QVERIFY2(chunk, Mix_GetError());
        QVERIFY(chunk->alen > 0);
    }

    // Playing returns while the effect still sounds, stopping silences it at
    // once, and a player destroyed mid-effect closes cleanly.
    void playsWithoutWaiting()
    {
        SdlSoundPlayer player;
        QVERIFY(player.AudioOpen());
        QVERIFY(!player.Playing());
        player.PlayFile(Shipped(Effect::Win));
        QVERIFY(player.Playing());
        player.StopAll();
        QVERIFY(!player.Playing());
        player.StopAll();

        player.PlayFile(Shipped(Effect::Loss));
        QVERIFY(player.Playing());
    }

    void newEffectReplacesThePlayingOne()
    {
        SdlSoundPlayer player;
        player.PlayFile(Shipped(Effect::Win));
        player.PlayFile(Shipped(Effect::Click));
        QVERIFY(player.Playing());
        // Were the fanfare still on, it would outlast this wait.
        QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), ShortEffectEndsMs);
    }

    void unplayableFileIsSilent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content");   // written to path unless null
        QTest::newRow("missing") << Scratch(u"NONE.WAV"_s) << QByteArray();
        QTest::newRow("empty") << Scratch(u"EMPTY.WAV"_s) << QByteArray("");
        QTest::newRow("text") << Scratch(u"TEXT.WAV"_s) << QByteArray("not a sound at all\r\n");
        QTest::newRow("header cut short") << Scratch(u"CUT.WAV"_s) << PcmHeader(100).left(20);
        QTest::newRow("samples cut short") << Scratch(u"LONG.WAV"_s) << PcmHeader(1 << 20) + QByteArray(6, '\x40');
        QTest::newRow("no samples") << Scratch(u"NOTHING.WAV"_s) << PcmHeader(0);
        QTest::newRow("folder") << scratch.path() << QByteArray();
        QTest::newRow("empty path") << QString() << QByteArray();
    }

    void unplayableFileIsSilent()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        SdlSoundPlayer player;
        player.PlayFile(Shipped(Effect::Win));
        player.PlayFile(path);
        // Silence, or the few samples a cut file still holds, in place of the
        // fanfare that would outlast the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), ShortEffectEndsMs);
        player.PlayFile(path);
        QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), ShortEffectEndsMs);
        // The player is none the worse for it.
        player.PlayFile(Shipped(Effect::Move));
        QVERIFY(player.Playing());
    }

    // A file is decoded once and then played from memory; a file that was
    // missing is looked for again.
    void decodedFilesAreKept()
    {
        const QString path = Scratch(u"KEPT.WAV"_s);
        QFile::remove(path);
        SdlSoundPlayer player;
        player.PlayFile(path);
        QVERIFY(!player.Playing());

        QVERIFY(QFile::copy(Shipped(Effect::Win), path));
        player.PlayFile(path);
        QVERIFY(player.Playing());
        player.StopAll();

        QVERIFY(QFile::remove(path));
        player.PlayFile(path);
        QVERIFY(player.Playing());
    }

    // The background music may open the same device; either user closing
    // its share leaves the other's sounds intact.
    void sharesTheDevice()
    {
        SdlSoundPlayer first;
        first.PlayFile(Shipped(Effect::Move));
        {
            SdlSoundPlayer second;
            QVERIFY(second.AudioOpen());
            second.PlayFile(Shipped(Effect::Check));
            QVERIFY(second.Playing());
        }
        QVERIFY(first.AudioOpen());
        first.PlayFile(Shipped(Effect::Move));   // from the kept decoded copy
        QVERIFY(first.Playing());
        first.PlayFile(Shipped(Effect::Loss));
        QVERIFY(first.Playing());
    }

    void noDeviceIsSilence()
    {
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        qputenv("SDL_AUDIODRIVER", "no-such-audio-driver");
        {
            SdlSoundPlayer player;
            QVERIFY(!player.AudioOpen());
            player.PlayFile(Shipped(Effect::Win));
            QVERIFY(!player.Playing());
            player.PlayFile(Scratch(u"NONE.WAV"_s));
            player.StopAll();
            QVERIFY(!player.Playing());
        }
        qputenv("SDL_AUDIODRIVER", driver);
        // Nothing of the failed attempt lingers.
        SdlSoundPlayer player;
        QVERIFY(player.AudioOpen());
        player.PlayFile(Shipped(Effect::Click));
        QVERIFY(player.Playing());
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"
