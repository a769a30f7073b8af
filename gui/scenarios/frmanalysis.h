#pragma once
// "Analysis": runs the result analyser Sievekit on the base run's result file for a period,
// an averaging time and receptors, with the scenario's emissions (sruns/emiss.dat), and
// shows its output file and log.

#include <QDialog>
#include <QSqlRecord>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct AnalysisSpec;

class Tfrmanalyze : public QDialog
{
    Q_OBJECT
public:
    // run: the base run's cotab row.
    Tfrmanalyze(const QString& projectDir, const QString& programDir, const QSqlRecord& run, QWidget* owner);

    void brunClick();
    void viewClick();
    void cbreceptorsClick();
    void cbselreceptorsClick();

    QLineEdit *fstyy, *fstmm, *fstdd, *fsthh, *feyy, *femm, *fedd, *fehh;
    QComboBox* cbavg = nullptr;
    QCheckBox* cbreceptors = nullptr;
    QCheckBox* cbselreceptors = nullptr;
    QLineEdit* edreceptors = nullptr;
    QLineEdit* loc_x = nullptr;
    QLineEdit* loc_y = nullptr;
    QComboBox* cbmethod = nullptr;
    QComboBox* cbcalculation = nullptr;
    QLineEdit* edthreshold = nullptr;
    QLineEdit* edfile = nullptr;
    QPushButton* brun = nullptr;
    QPushButton* bview = nullptr;
    QPlainTextEdit* output = nullptr;

private:
    AnalysisSpec ControlsToSpec() const;
    void addLog(const QString& text);

    QString projectDir;
    QString programDir;
    QSqlRecord run;
};
