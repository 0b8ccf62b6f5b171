// Conversion between text and the 8-bit system code page: 936 (GBK) on a
// simplified-Chinese or any other locale, 950 (Big5) on a traditional-Chinese
// one. Files and peers that speak the old code page get their bytes from here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace mirel {

// 950 for zh_TW, zh_HK and zh_MO locale names (any suffix), else 936.
int CodePageForLocale(const QString& localeName);
int SystemCodePage();

QByteArray TextToAnsi(const QString& text, int codePage);
QString AnsiToText(QByteArrayView bytes, int codePage);

// A zero-terminated byte string in the system code page, copied at once;
// the bytes stay owned by whoever returned them. A null pointer gives "".
QString AnsiPtrToText(const char* bytes);

} // namespace mirel
