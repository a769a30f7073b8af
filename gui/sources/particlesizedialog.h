#pragma once
// The particle dialog "Particulate Size Fractions": the size classes (diameter, mass
// fraction, density) of one source, and its fine-particle pair FINEFRACT / FINEDIAM.

#include "particlesizedialog_core.h"

#include <QDialog>

#include <optional>

class RowNavigator;
class FieldBinding;
class QLineEdit;
class QTableView;
class TableCursor;
class RunBase;

class ParticleSizeDialog : public QDialog
{
    Q_OBJECT
public:
    // runSrcId: the source's key; the dialog shows its rows of the particle view. A source
    // without rows starts with one empty row. sourceCursor: the source list's current row.
    // Closed without Save, the source's size classes and fine-particle pair are left as they
    // were at opening, whatever the navigator posted meanwhile.
    ParticleSizeDialog(RunBase& runbase, int runSrcId, TableCursor& sourceCursor, QWidget* owner);

    // Insert adds a row of the source at once; other buttons act as usual.
    bool DBNavigator1Click(int button);
    void SaveClick();
    void CancelClick();
    void done(int result) override;

    const int runSrcId;
    QTableView* grid = nullptr;
    RowNavigator* DBNavigator1 = nullptr;
    QLineEdit* ffinefract = nullptr;
    QLineEdit* ffinediam = nullptr;

private:
    void insertRow();
    void showRows();

    RunBase& runbase;
    FieldBinding* sourceFields = nullptr;
    std::optional<ParticleRows> storedRows; // as at opening, put back when not saved
};
