#pragma once
// The scenario page "Scenario Runs", embedded in the main window. For now it holds what
// the main window uses; scenario studies come with the scenario work.

#include <QPointer>
#include <QWidget>

#include <array>

class QTabWidget;
class QTableView;

class Tscenrun : public QWidget
{
    Q_OBJECT
public:
    explicit Tscenrun(QWidget* owner);

    // Shows the scenario's sources; true when the id names a scenario (1 or above).
    bool LoadScenarioSources(int mrunId);
    // Archives the scenario files of the current base run (which < 0).
    void ArchiveScenarioFiles(int which);
    // True while a post-processor worker of the batch folders runs.
    bool HasRunningBatch() const;

    QTabWidget* JvPageControl1 = nullptr;
    QTableView* grmrun = nullptr;
    int currentMrunId = 0;
    // The post-processor worker of batch folder sruns/j in entry j-1; empty when idle.
    std::array<QPointer<QObject>, 7> batchThreads;
};

// The long-lived instance, created at start-up.
inline QPointer<Tscenrun> scenrun;
