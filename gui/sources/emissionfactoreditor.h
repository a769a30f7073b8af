#pragma once
// The emission-factor editor "Time Variation of Emissions" of one source: the grids of its
// variation kind, loaded from and saved to its factor row, with the grid tools (fill, edit
// and select modes, the cell check), CSV export and import of a grid, and "Apply Profile",
// which copies the stored profile to other sources of the run.

#include "emissionfactoreditor_core.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TableCursor;
class RunBase;

class EmissionFactorEditor : public QDialog
{
    Q_OBJECT
public:
    // kind: the source's variation flag (QFLAG); sourceCursor: the source list's current row.
    EmissionFactorEditor(RunBase& runbase, TableCursor& sourceCursor, const QString& kind, QWidget* owner);

    // Loads the stored factors into the kind's grids, on the first showing only (a message
    // box or picker opened from the editor never reads over what is typed).
    void FormActivate();
    void SaveClick();
    void CancelClick();
    // Exit, Escape and the close box: factors that differ from what is stored are not dropped
    // without the question.
    void reject() override;
    void bfillClick();
    void rbEditClick();
    void rbSelectClick();
    void sgridExitCell(QTableWidget* grid, int column, int row, const QString& text);
    void bexportClick();
    void bimportClick();
    void CopyClick();

    // The grid of the page shown.
    QTableWidget* activeGrid() const;

    const QString variationKind;
    int runSrcId = -1;
    QTabWidget* JvPageControl1 = nullptr;
    QMap<QString, QTableWidget*> grids; // by page name: "alldays" -> sgrid1 ...
    QRadioButton* rbEdit = nullptr;
    QRadioButton* rbSelect = nullptr;
    QLineEdit* fillval = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString activePageName() const;
    // "<page>, <row heading> <column heading> (run, source)": where a refused cell is.
    static QString cellPlace(QTableWidget* grid, int row, int column);
    GridCells cellsOf(const QTableWidget* grid) const;
    // The kind's grids as they show now.
    QVector<GridCells> shownCells() const;
    // Stores the grids; false after the message of a refused save.
    bool saveFactors();
    void showCells(QTableWidget* grid, const GridCells& cells);

    RunBase& runbase;
    TableCursor& sourceCursor;
    std::optional<KindLayout> layout;
    bool isLoaded = false;
    QVector<GridCells> loadedCells; // the grids as loaded
};
