/*
 * A locale name maps to a code page number, and that number maps to a Qt codec name. Each
 * conversion builds a fresh QStringEncoder or QStringDecoder for that codec.
 */
#include "codepage.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace mirel {
namespace {
// Any code page other than 950, an unknown one included, uses GBK.
const char* CodecName(int codePage) { return codePage == 950 ? "Big5" : "GBK"; }
}

int CodePageForLocale(const QString& localeName)
{
    for (const char* traditional : {"zh_TW", "zh_HK", "zh_MO"}) {
        // The prefix is matched without regard to case, so "zh_TW.UTF-8" and "ZH_hk" both give
        // 950.
        if (localeName.startsWith(QLatin1String(traditional), Qt::CaseInsensitive))
            return 950;
    }
    return 936;
}

int SystemCodePage() { return CodePageForLocale(QLocale::system().name()); }

QByteArray TextToAnsi(const QString& text, int codePage)
{
    QStringEncoder encoder(CodecName(codePage));
    return encoder.encode(text);
}

QString AnsiToText(QByteArrayView bytes, int codePage)
{
    QStringDecoder decoder(CodecName(codePage));
    return decoder.decode(bytes);
}

QString AnsiPtrToText(const char* bytes)
{
    if (!bytes)
        return {};
    return AnsiToText(QByteArrayView(bytes, qsizetype(std::strlen(bytes))), SystemCodePage());
}

} // namespace mirel
