#pragma once
// "Source Emissions": the emission rates of sruns/emiss.dat edited before an analysis, with
// the previous list kept as sruns/emiss_bk.dat.

#include <QDialog>
#include <QStringList>

#include <optional>

class QPushButton;
class QTableWidget;

class AnalysisEmissionEditor : public QDialog
{
    Q_OBJECT
public:
    AnalysisEmissionEditor(const QString& projectDir, QWidget* owner);

    // Fills the grid from emiss.dat.
    void FormActivate();
    void bDoneClick();
    void bRevertClick();
    void bSaveClick();

    QTableWidget* Sources = nullptr;
    QPushButton* bRevert = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bDone = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadFrom(const QString& path);
    // The lines of the grid; none after the message naming the cell that cannot be written.
    std::optional<QStringList> gridLines();
    // False, with the message shown, when the file failed.
    bool writeTo(const QString& path, const QStringList& lines, const QString& backupPath);

    QString projectDir;
    QString emissFile;
    QString backupFile;
};
