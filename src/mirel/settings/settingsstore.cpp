#include "settingsstore.h"

#include "common/bilingual.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace mirel {
namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions OwnerBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions OthersBits = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

QString SettingsKey(const QString& section, const QString& key) { return section + u'/' + key; }

// Takes away what group and others may do, and only that: a file its owner
// made read-only stays read-only.
void RestrictToOwner(const QString& fileName)
{
    if (!QFile::exists(fileName))
        return;
    const QFile::Permissions permissions = QFile::permissions(fileName);
    if (permissions & OthersBits)
        QFile::setPermissions(fileName, permissions & OwnerBits);
}

// A file that is not there yet reads as empty, which is what a first run
// expects; one that is there must open for reading. Opening is the real test:
// it fails for a folder in the file's place too, which QFileInfo::isReadable
// lets through.
bool CanRead(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly);
}

} // namespace

QString SettingsProblemText(const QString& fileName, SettingsProblem problem)
{
    switch (problem) {
    case SettingsProblem::Unreadable:
        return PickText({u"无法读取设置文件 "_s + fileName + u"\r\n\r\n本次运行使用默认设置，该文件不会被改动。"_s,
                         u"無法讀取設置文件 "_s + fileName + u"\r\n\r\n本次運行使用默認設置，該文件不會被改動。"_s});
    case SettingsProblem::Unwritable:
        return PickText({u"无法保存设置文件 "_s + fileName + u"\r\n\r\n您的进度和选项可能无法保存。"_s,
                         u"無法保存設置文件 "_s + fileName + u"\r\n\r\n您的進度和選項可能無法保存。"_s});
    }
    return QString();
}

void SettingsStore::ReportProblem(const QString& fileName, SettingsProblem problem)
{
    if (!reported.emplace(fileName, problem).second)
        return;
    if (onProblem)
        onProblem(fileName, problem);
}

IniSettingsStore::IniSettingsStore() = default;

IniSettingsStore::~IniSettingsStore()
{
    // Whatever the callback would warn through may be gone by now; the
    // program's own saves have flushed and reported already.
    onProblem = nullptr;
    Flush();
}

IniSettingsStore::File& IniSettingsStore::Open(const QString& application)
{
    auto it = files.find(application);
    if (it == files.end()) {
        File file;
        file.settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, application);
        const QString fileName = file.settings->fileName();
        file.readable = CanRead(fileName) && file.settings->status() != QSettings::AccessError;
        if (!file.readable)
            ReportProblem(fileName, SettingsProblem::Unreadable);
        it = files.emplace(application, std::move(file)).first;
    }
    return it->second;
}

QString IniSettingsStore::FileName(const QString& application) { return Open(application).settings->fileName(); }

QString IniSettingsStore::Read(const QString& application, const QString& section, const QString& key,
                               const QString& defaultValue)
{
    const QVariant value = Open(application).settings->value(SettingsKey(section, key));
    if (!value.isValid())
        return defaultValue;
    // A hand-edited value with a comma comes back as a list; keep its text.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void IniSettingsStore::Write(const QString& application, const QString& section, const QString& key,
                             const QString& value)
{
    File& file = Open(application);
    // An unreadable file stays untouched for the whole run, even if it
    // becomes readable meanwhile: this run started from defaults, and its
    // values would go over the player's own. The problem was reported when
    // the file was opened.
    if (!file.readable)
        return;
    QSettings& settings = *file.settings;
    // Create the file owner-only before the first value goes in, so that a
    // token is never on disk with wider permissions.
    const QString fileName = settings.fileName();
    if (!QFile::exists(fileName)) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile created(fileName);
        if (created.open(QIODevice::WriteOnly))
            created.setPermissions(OwnerOnly);
    }
    settings.setValue(SettingsKey(section, key), value);
}

void IniSettingsStore::Flush()
{
    for (auto& [application, file] : files) {
        // Not even a sync for an unreadable file: with nothing pending it
        // would only read, but the file is left entirely alone.
        if (!file.readable)
            continue;
        QSettings& settings = *file.settings;
        settings.sync();
        // QSettings keeps the first error it met for the object's life, so
        // a format error found earlier hides a later access error; the
        // warning is given at most once per file anyway.
        if (settings.status() == QSettings::AccessError)
            ReportProblem(settings.fileName(), SettingsProblem::Unwritable);
        RestrictToOwner(settings.fileName());
    }
}

} // namespace mirel
