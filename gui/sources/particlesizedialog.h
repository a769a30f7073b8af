#pragma once
// The particle dialog "Particulate Size Fractions": the size classes (diameter, mass
// fraction, density) of one source, and its fine-particle pair FINEFRACT / FINEDIAM.

#include <QDialog>

class RowNavigator;
class QLineEdit;
class QTableWidget;
class TableCursor;
class RunBase;
struct ParticleData;

class ParticleSizeDialog : public QDialog
{
    Q_OBJECT
public:
    // runSrcId: the source's key; the dialog shows its stored size classes. A source without
    // any starts with one empty row. sourceCursor: the source list's current row. What is
    // typed stays in the dialog until Save stores it; closed any other way, or with the
    // program, the dialog leaves the source as it was.
    ParticleSizeDialog(RunBase& runbase, int runSrcId, TableCursor& sourceCursor, QWidget* owner);

    // Insert adds an empty row, Delete removes the current one after asking; other buttons
    // move as usual.
    bool DBNavigator1Click(int button);
    void SaveClick();
    void CancelClick();

    const int runSrcId;
    QTableWidget* grid = nullptr;
    RowNavigator* DBNavigator1 = nullptr;
    QLineEdit* ffinefract = nullptr;
    QLineEdit* ffinediam = nullptr;

private:
    void showData(const ParticleData& data);
    ParticleData typedData() const;
    void insertRow();
    void deleteRow();

    RunBase& runbase;
    TableCursor& sourceCursor;
};
