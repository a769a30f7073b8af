#pragma once
// A temporary program folder holding stand-ins under the names the desktop program starts
// them by, and the switches the stand-ins read from the environment.

#include "publicprograms.h"
#include "qtprinters.h"
#include "testenvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

inline QString standinPath(const QString& standin)
{
    return qEnvironmentVariable("BREVOLAN_STANDIN_DIR") + "/" + standin;
}

class ProgramFolder
{
public:
    explicit ProgramFolder(const TestEnvironment& env) : folder(env.filePath("programs"))
    {
        QDir().mkpath(folder);
    }

    QString path() const { return folder; }

    // The stand-in (a file of the stand-in folder, or Fuselot or Postcast of the build) under
    // name.
    void install(const QString& standin, const QString& name) const
    {
        const QString source = standin == "Fuselot" || standin == "Postcast"
            ? qEnvironmentVariable("BREVOLAN_BIN_DIR") + "/" + standin
            : standinPath(standin);
        QFile::link(source, QDir(folder).filePath(name));
    }

    // The public program publicName when this machine has it (publicprograms.h), else the
    // stand-in, under name; true when the public program was installed.
    bool installModel(const QString& publicName, const QString& standin, const QString& name) const
    {
        const QString program = publicProgramPath(publicName);
        if (program.isEmpty()) {
            install(standin, name);
            return false;
        }
        QFile::link(program, QDir(folder).filePath(name));
        return true;
    }

private:
    QString folder;
};

// Sets environment variables for the test's lifetime; the stand-ins inherit them.
class StandinSwitches
{
public:
    StandinSwitches() = default;
    StandinSwitches(std::initializer_list<std::pair<const char*, QByteArray>> values)
    {
        for (const auto& [name, value] : values) {
            set(name, value);
        }
    }
    ~StandinSwitches()
    {
        for (const QByteArray& name : names) {
            qunsetenv(name.constData());
        }
    }
    StandinSwitches(const StandinSwitches&) = delete;
    StandinSwitches& operator=(const StandinSwitches&) = delete;

    void set(const char* name, const QByteArray& value)
    {
        qputenv(name, value);
        names.push_back(name);
    }

private:
    std::vector<QByteArray> names;
};

// The starts the stand-ins recorded: program name, arguments, working folder.
inline QStringList recordedStarts(const QString& recordFile)
{
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}
