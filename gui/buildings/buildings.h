#pragma once
// The building page "Buildings", embedded in the main window. For now it holds what the
// main window uses; the building editor and BPIPPRM files come with the buildings work.

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTabWidget;
class QTableView;

class Tfrmbuild : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmbuild(QWidget* owner);

    // Reads the run's building file into the building tables (with the building editor).
    void LoadBuildingFile();
    // Empties the building tables' state: no building file is loaded.
    void ClearBuildingTables();
    // Whether the run's building definition file exists (with the building editor).
    bool HasBuildingFile() const;

    QTabWidget* JvPageControl1 = nullptr;
    QTableView* stackGrid = nullptr;
    QPushButton* bimport = nullptr;
    QPushButton* bProcess = nullptr;
    QString currentTier;
};

// The long-lived instance, created at start-up.
inline QPointer<Tfrmbuild> frmbuild;
