#include "settingsstore.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSettings>

namespace mirel {
namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

QString SettingsKey(const QString& section, const QString& key) { return section + u'/' + key; }

void RestrictToOwner(const QString& fileName)
{
    if (QFile::exists(fileName))
        QFile::setPermissions(fileName, OwnerOnly);
}

} // namespace

IniSettingsStore::IniSettingsStore() = default;

IniSettingsStore::~IniSettingsStore() { Flush(); }

QSettings& IniSettingsStore::Open(const QString& application)
{
    auto it = files.find(application);
    if (it == files.end()) {
        auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                    application);
        it = files.emplace(application, std::move(settings)).first;
    }
    return *it->second;
}

QString IniSettingsStore::FileName(const QString& application) { return Open(application).fileName(); }

QString IniSettingsStore::Read(const QString& application, const QString& section, const QString& key,
                               const QString& defaultValue)
{
    const QVariant value = Open(application).value(SettingsKey(section, key));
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
    QSettings& settings = Open(application);
    // Create the file owner-only before the first value goes in, so that a
    // token is never on disk with wider permissions.
    const QString fileName = settings.fileName();
    if (!QFile::exists(fileName)) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly))
            file.setPermissions(OwnerOnly);
    }
    settings.setValue(SettingsKey(section, key), value);
}

void IniSettingsStore::Flush()
{
    for (auto& [application, settings] : files) {
        settings->sync();
        RestrictToOwner(settings->fileName());
    }
}

} // namespace mirel
