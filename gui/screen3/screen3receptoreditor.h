#pragma once
// The receptor data entry form: one SCREEN3 receptor list (distance and height) in a grid,
// loaded from and saved to its comma-separated file in the SCREEN3 folder.

#include "common/gridcsv.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

class Screen3ReceptorEditor : public QDialog
{
    Q_OBJECT
public:
    Screen3ReceptorEditor(const QString& folder, const QString& listFile, QWidget* owner);

    void FormShow();
    void bsaveClick();
    void bopenClick();
    void bclearClick();

    QTableWidget* datagrid = nullptr;
    QPushButton* bclear = nullptr;
    QPushButton* bopen = nullptr;
    QPushButton* bsave = nullptr;
    QLineEdit* edfile = nullptr;

    // The close box and Escape ask before they drop edits not saved.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Loads a list file into the grid; false when it cannot be read.
    bool loadList(const QString& path);
    // Save: false when nothing was saved (refused or failed).
    bool saveList();
    // Whether the grid's cells hold what its last load or save did not.
    bool hasUnsavedEdits() const;

    QString folder;
    StringGrid savedCells; // the grid as it was shown from its file, or last saved
};
