#pragma once
// The batch worker of scenario re-runs: in its folder sruns/<n> it prepares and runs the
// scenarios of its list one after the other through the maker's scenario build (or the
// public AERMOD in its place), each on a copy in sruns/<n>/runs whose written files come
// to sruns, and reports how many runs completed (by AERMOD's own words) and which did not.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class ProgramRun;
struct ProgramResult;

class ScenarioAermodBatch : public QObject
{
    Q_OBJECT
public:
    // Runs done (AERMOD said it finished successfully), and for each run that did not
    // complete its output's name and why.
    using EndHandler = std::function<void(int done, const QStringList& failures)>;

    // runList: the scenarios' run files, one a line. baseFile as stored in the base run's
    // BASEFILE; statusAdd: the main window's status panel.
    ScenarioAermodBatch(const QString& programDir, const QString& projectDir, const QString& model,
                        const QString& baseFile, const QStringList& runList, int folder,
                        std::function<bool(const QString&)> statusAdd, QObject* parent);

    // Called once the list is done or stopped.
    void setEndHandler(EndHandler handler) { endHandler = std::move(handler); }
    // Starts the first run and returns; the worker deletes itself after its end handler.
    void start();
    bool isActive() const { return isStarted && !isEnded; }
    // Ends the running program and starts no further run; the end handler still runs.
    void terminate();
    int folder() const { return folderNumber; }

signals:
    void ended();

private:
    void nextRun();
    QString folderPath() const;
    QString prepareRun(const QString& scenarioInput, const QString& input, const QString& output);
    void runEnded(const QString& output, const ProgramResult& result);
    void finish();

    QString programDir;
    QString projectDir;
    QString model;
    QString baseFile;
    QStringList runList;
    int folderNumber;
    std::function<bool(const QString&)> statusAdd;
    EndHandler endHandler;
    QPointer<ProgramRun> current;
    QSet<QString> prepared; // the folder's files when the current run started
    qsizetype nextIndex = 0;
    int runsDone = 0;
    QStringList failures;
    bool isStarted = false;
    bool isStopping = false;
    bool isEnded = false;
};
