#pragma once
// The batch worker of scenario re-runs: in its folder sruns/<n> it prepares and runs the
// scenarios of its list one after the other through the maker's scenario build, and reports
// how many runs it started.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ProgramRun;
struct ProgramResult;

class AERLiteRunM : public QObject
{
    Q_OBJECT
public:
    // runList: the scenarios' run files, one a line. baseFile as stored in the base run's
    // BASEFILE; statusAdd: the main window's status panel.
    AERLiteRunM(const QString& programDir, const QString& projectDir, const QString& model,
                const QString& baseFile, const QStringList& runList, int folder,
                std::function<bool(const QString&)> statusAdd, QObject* parent);

    // Called with the number of runs started once the list is done or stopped.
    void setEndHandler(std::function<void(int)> handler) { endHandler = std::move(handler); }
    // Starts the first run and returns; the worker deletes itself after its end handler.
    void start();
    bool isActive() const { return isStarted && !isEnded; }
    int folder() const { return folderNumber; }

signals:
    void ended();

private:
    void nextRun();
    QString prepareRun(const QString& input, const QString& output);
    void runEnded(const ProgramResult& result);
    void finish();

    QString programDir;
    QString projectDir;
    QString model;
    QString baseFile;
    QStringList runList;
    int folderNumber;
    std::function<bool(const QString&)> statusAdd;
    std::function<void(int)> endHandler;
    qsizetype nextIndex = 0;
    int runsStarted = 0;
    bool isStarted = false;
    bool isEnded = false;
};
