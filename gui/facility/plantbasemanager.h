#pragma once
// The plant base manager "Plant Data Base": browses what the plant base holds for one plant
// at a time (sources, buildings, receptor grids, emission points, background chemicals),
// shows ticked entries as text, deletes them, exports the text, runs a line of SQL and opens
// the inventory source mapping. The list shown is always the highlighted plant's: it follows
// the plants grid however it moves. Created once; shown modally by the main window.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class PlantsGrid;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSqlQueryModel;
class QStackedWidget;
class QTableView;
class QToolButton;
class RunBase;
struct WorkingState;

class PlantBaseManager : public QDialog
{
    Q_OBJECT
public:
    PlantBaseManager(RunBase& runbase, const WorkingState& state, QWidget* owner);

    void FormActivate();
    // Data Element.
    void SourcesClick();
    void Buildings1Click();
    void Receptorgrids1Click();
    void EmissptsClick();
    void Background1Click();
    void bElementDrop();
    // Record Operations.
    void Delete1Click();
    void DeleteAll1Click();
    void Export1Click();
    void ExecuteCommand1Click();
    void ImportEISData1Click();
    // Done.
    void Select1Click();
    void Exit1Click();

    void listdataDblClick();
    void cbcheckallClick();

    // The texts of the ticked entries, in list order.
    QStringList tickedEntries() const;
    // The text pane's lines; none for an empty pane.
    QStringList paneLines() const;
    // The plant of the plants grid's current row.
    QString plantId() const;
    // The plant whose entries the check list holds; empty while it holds none.
    QString listedPlantId() const { return listedPlant; }

    // Which element the check list holds; kept from one showing to the next.
    QString currentElement;

    PlantsGrid* Plant = nullptr;
    QToolButton* bElement = nullptr;
    QToolButton* bOperation = nullptr;
    QToolButton* bDone = nullptr;
    QMenu* popElement = nullptr;
    QMenu* popOperation = nullptr;
    QMenu* popDone = nullptr;
    QLabel* labElement = nullptr;
    QLabel* labElement2 = nullptr;
    QListWidget* listdata = nullptr;
    QCheckBox* cbcheckall = nullptr;
    QPlainTextEdit* listsubdata = nullptr;
    QTableView* JvDBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void plantChanged();
    void listElement(const QString& element);
    void clearListAndPane();
    bool isResultGridVisible() const;
    void showResultGrid(bool visible);

    RunBase& runbase;
    const WorkingState& state;
    QStackedWidget* paneStack = nullptr;
    QSqlQueryModel* commandRows = nullptr;
    QString listedPlant;
};

// Created once at start, owned by the main window.
inline QPointer<PlantBaseManager> plantBaseManager;
