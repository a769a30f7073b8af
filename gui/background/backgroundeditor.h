#pragma once
// The modal editor of a plant's background (or ozone) concentrations for the current run's
// time-variation keyword: one sector at a time, in up to nine day grids, saved into the
// plant base's bckval rows.

#include "backgroundeditor_core.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class RunBase;
struct WorkingState;

class BackgroundEditor : public QDialog
{
    Q_OBJECT
public:
    // An owner named "bozone" makes it the ozone editor, any other the run's pollutant's.
    BackgroundEditor(RunBase& runbase, const WorkingState& state, const QString& variationKeyword,
                     QWidget* owner);

    QString variationKeyword() const { return keyword; }
    bool editsOzone() const { return isOzone; }
    int currentSector() const { return sectorNumber; }
    QString chemical() const { return rows.chemical; }

    // Handlers, named as the form's events.
    void FormActivate();
    void sectorChange();
    void LoadBackgroundGrids(int sector);
    void SaveClick();
    void rbEditClick();
    void rbSelectClick();
    void bfillClick();
    void sgridExitCell(QTableWidget* grid, QTableWidgetItem* item);
    void bexportClick();
    void bimportClick();

    // sgrid1 .. sgrid9 by number.
    QTableWidget* sgrid(int number) const { return grids[std::size_t(number - 1)]; }
    // The grid of the tab shown.
    QTableWidget* activeGrid() const;
    const DayGrid& activePage() const;

    QComboBox* sector = nullptr;
    QLineEdit* edsector = nullptr;
    QPushButton* bexport = nullptr;
    QPushButton* bimport = nullptr;
    QTabWidget* JvPageControl1 = nullptr;
    QRadioButton* rbEdit = nullptr;
    QRadioButton* rbSelect = nullptr;
    QPushButton* bfill = nullptr;
    QLineEdit* fillval = nullptr;
    QPushButton* Save = nullptr;
    QPushButton* Cancel = nullptr;

    // Exit and the close box: grids that differ from what is stored are not dropped without
    // the question.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTopPanel();
    QWidget* buildBottomPanel();
    void setEditing(QTableWidget* grid, bool isEditing);
    void showGridOf(QTableWidget* grid, const StringGrid& cells);
    // Shows the buffer's values in the keyword's grids, as stored.
    void showSector();
    // Writes the shown sector's grids; false after the messages of a refused save.
    bool saveSector();
    // The grids show something other than the sector as stored: typed, filled or imported
    // values, or a value being typed into a cell.
    bool hasUnsavedEdits() const;
    // Asks whether the shown sector's unsaved values are saved first: true when they were
    // saved, there were none, or the user drops them; false keeps the sector shown.
    bool settleShownSector();

    RunBase& runbase;
    const WorkingState& state;
    QString keyword;
    bool isOzone = false;
    bool isActivated = false;
    BackgroundRows rows;
    QString sectorBounds;
    int sectorCount = 0;
    int sectorNumber = 1;
    ValueBuffer valueBuffer;
    std::array<QTableWidget*, kDayGridCount> grids{};
    std::array<StringGrid, kDayGridCount> storedCells; // each grid as last loaded or saved
};
