#pragma once
// The receptor point editor "Boundary Points": the points of one receptor file in the
// scratch table grids, edited in a grid that fetches its rows as it scrolls (a generated
// grid may hold a million points), saved back to the file or exchanged with the plant base.
// Points added, changed or deleted reach the table only when the user saves.

#include "buildings/receptorpointeditor_core.h"
#include "common/rownavigator.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QPushButton;
class QSqlRecord;
class QSqlTableModel;
class QTableView;
class QToolButton;
class RunBase;

class ReceptorPointEditor : public QDialog
{
    Q_OBJECT
public:
    ReceptorPointEditor(RunBase& runbase, const QString& projectDir, const QString& plantId, QWidget* owner);
    ~ReceptorPointEditor() override;

    // The file to load on opening and to save to (relative to the project folder) and its
    // kind ("bnd", "reg", "dca", "dpl", "rca", "rpl").
    void setFile(const QString& path, const QString& kind);

    void FormActivate();
    void bcancelClick();
    void SavetoFile1Click();
    void LoadfromFile1Click();
    void SavetoPlantBase1Click();
    void LoadfromPlantBase1Click();
    void recgrdExit();
    bool navRecBeforeAction(RowNavigator::Button button);
    // Posts the row being edited; false (with the message) when the table refuses it.
    bool postEdits();

    QTableView* recgrd = nullptr;
    RowNavigator* navRec = nullptr;
    QToolButton* bload = nullptr;
    QToolButton* bSave = nullptr;
    QPushButton* bcancel = nullptr;
    QLabel* TotalReceptors = nullptr;
    QAction* LoadfromPlantBase1 = nullptr;
    QAction* LoadfromFile1 = nullptr;
    QAction* SavetoPlantBase1 = nullptr;
    QAction* SavetoFile1 = nullptr;

    QString gridId() const { return kind.gridId; }
    // "Save to File" wrote the editor's file while it was open.
    bool isFileSaved() const { return fileSaved; }

    // Cancel, Escape and the close box: points changed and not saved to the file are not
    // dropped without the question.
    void reject() override;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void stampGridId(QSqlRecord& row) const;
    void clearScratch();
    // False, with the message, when a point lacks a value of a shown column.
    bool hasEveryShownValue();
    void loadFile(const QString& path);
    // Writes the points to the editor's file; false when nothing was written (said).
    bool saveToFile();
    void deleteCurrentPoint();
    void commitCellEdit();
    void forgetPendingPoints();
    void showPoints();
    void showColumns();
    void showTotal();
    // The points the grid holds: those of the table and those added less those deleted.
    qint64 heldPoints() const;

    RunBase& runbase;
    QString projectDir;
    QString plantId;
    QString filePath;
    QString fileKind;
    PointFileKind kind;
    QSqlTableModel* points = nullptr;
    bool flagpoleOn = false;
    bool elevationsOn = false;
    bool isOpened = false;
    bool fileSaved = false;
    qint64 pendingPoints = 0; // added less deleted since the last read or save of the table
    bool hasChanges = false;  // points edited, added or deleted since the file was read or saved
};

// The editor while it is shown.
inline QPointer<ReceptorPointEditor> receptorPointEditor;

// Opens the editor modally on a file, owned by owner, and frees it when it closes. True when
// the editor saved the file.
bool showPointEditor(QWidget* owner, RunBase& runbase, const QString& projectDir,
                     const QString& plantId, const QString& caption, const QString& path,
                     const QString& kind);
