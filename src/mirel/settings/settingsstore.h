// The per-user settings store: text values addressed by application, section
// and key. IniSettingsStore keeps one INI file per application name in the
// user's config folder ("Vantor.ini", "Mirel.ini"), shared with the sibling
// viewer program; the files are readable by their owner only, since one of
// them may hold a remembered login token.
#pragma once

#include <QString>
#include <map>
#include <memory>

class QSettings;

namespace mirel {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString Read(const QString& application, const QString& section, const QString& key,
                         const QString& defaultValue) = 0;
    virtual void Write(const QString& application, const QString& section, const QString& key,
                       const QString& value) = 0;
    // Puts everything written so far into lasting storage.
    virtual void Flush() = 0;
};

class IniSettingsStore final : public SettingsStore {
public:
    IniSettingsStore();
    ~IniSettingsStore() override;

    QString Read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue) override;
    void Write(const QString& application, const QString& section, const QString& key,
               const QString& value) override;
    void Flush() override;

    // The file that holds an application's settings.
    QString FileName(const QString& application);

private:
    QSettings& Open(const QString& application);
    std::map<QString, std::unique_ptr<QSettings>> files;
};

} // namespace mirel
