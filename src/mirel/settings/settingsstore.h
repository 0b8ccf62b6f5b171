// The per-user settings store: text values addressed by application, section
// and key. IniSettingsStore keeps one INI file per application name in the
// user's config folder ("Vantor.ini", "Mirel.ini"), shared with the sibling
// viewer program; the files are readable by their owner only, since one of
// them may hold a remembered login token.
//
// A file that cannot be read or written is reported through onProblem, once
// per file and kind, and the run goes on: reads then give their defaults. A
// file that exists but cannot be read is never written, so that the player's
// settings are not replaced by defaults.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

class QSettings;

namespace mirel {

enum class SettingsProblem {
    Unreadable,   // the file exists but cannot be read; it is left alone
    Unwritable,   // what was written could not be put into the file
};

// The warning the player sees for a problem with a settings file.
QString SettingsProblemText(const QString& fileName, SettingsProblem problem);

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString Read(const QString& application, const QString& section, const QString& key,
                         const QString& defaultValue) = 0;
    virtual void Write(const QString& application, const QString& section, const QString& key,
                       const QString& value) = 0;
    // Puts everything written so far into lasting storage and takes in what
    // other copies of the program have put there meanwhile.
    virtual void Flush() = 0;

    // Called at most once per file and kind of problem, possibly from the
    // first Read, which comes before the text script of the run is known.
    std::function<void(const QString& fileName, SettingsProblem problem)> onProblem;

protected:
    void ReportProblem(const QString& fileName, SettingsProblem problem);

private:
    std::set<std::pair<QString, SettingsProblem>> reported;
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
    struct File {
        std::unique_ptr<QSettings> settings;
        bool readable = true;   // false: the file is there but unreadable, and stays untouched
    };
    File& Open(const QString& application);
    std::map<QString, File> files;
};

} // namespace mirel
