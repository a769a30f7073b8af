#pragma once
// "Analysis": runs the result analyser Sievekit on the base run's result file for a period,
// an averaging time and receptors, with the scenario's emissions (sruns/emiss.dat); saves
// and retrieves analysis settings; lays out the analyser's output by kind, sorts it, saves it
// as CSV, charts a receptor's time series and contours one period of all receptors.

#include "analysisresult.h"
#include "analysisdialog_core.h"

#include <QDialog>
#include <QSqlRecord>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class StringGridModel;
struct ProgramResult;
class RunBase;
struct WorkingState;

class AnalysisDialog : public QDialog
{
    Q_OBJECT
public:
    // The current run of runbase is the base run whose result file is analysed.
    AnalysisDialog(RunBase& runbase, const WorkingState& state, QWidget* owner);
    ~AnalysisDialog() override;

    void ControlsToSpec();
    void saveClick();
    void retrieveClick();
    void brunClick();
    void viewClick();
    void ModifyEmissions1Click();
    void cbreceptorsClick();
    void cbselreceptorsClick();

    // The result views.
    void LoadResults(const QString& outputName, int averagingHours);
    void ShowPeriod(const QString& period);
    void ViewDataClick();
    void ViewAttribution1Click();
    void SavetoCSV1Click();
    void LinePlotClick();
    void ContourPlotClick();
    // The period highlighted in the period list, however the list moved to it: the grid shows it.
    void timelistChange();
    void vgridFixedCellClick(int column);

    // The grid as shown, heading row first.
    const StringGrid& shownGrid() const;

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
    QPushButton* binput = nullptr;
    QPushButton* brun = nullptr;
    QPushButton* bview = nullptr;
    QAction *retrieve, *save, *run, *view, *ModifyEmissions1;
    QAction *ViewData, *ViewAttribution1, *SavetoCSV1, *LinePlot, *ContourPlot;
    QPlainTextEdit* output = nullptr;
    QTableView* vgrid = nullptr;
    QListWidget* timelist = nullptr;

private:
    void buildControls();
    QLayout* specLayout();
    QLayout* buttonRow();
    void SpecToControls();
    // Each field takes only what the analyser reads, refused where it is typed.
    void refuseUnreadableFields();
    // A form giving no period gives every hour the run modelled, when those are known; why
    // they are not, else empty.
    QString fillEmptyPeriod();
    // Before Save and Run: the first field the analyser cannot read, a period given in part, or
    // none while the run's hours are not known, is told in one message naming it; false then.
    bool isReadable(const QString& modelledProblem);
    void addLog(const QString& text);
    // addLog, unless the text is empty.
    void addNote(const QString& text);
    // The analyser's end in the log area, with the result it made and what that result lacks.
    void showRunEnd(const ProgramResult& result, const QString& outputName);
    // Saves the analysis settings; false when a check failed (its message shown).
    bool saveAnalysis();
    bool hasBaseFile() const;
    QString baseFileText() const;
    std::optional<int> viewAveraging();
    void showView(const ResultView& shown);
    void clearResults();

    RunBase& runbase;
    const WorkingState& state;
    QSqlRecord runRecord; // the base run's cotab row, captured when the form opens
    AnalysisSettings spec;
    std::optional<AnalysisResult> results;
    QString shownOutput; // the output the results were read from
    // What the last run's output lacks, said by the windows showing its results.
    struct
    {
        QString output;
        QString notice;
    } leftOut;
    QString leftOutNotice() const;
    QString specFileName;
    StringGridModel* gridModel = nullptr;
    struct CheckedField
    {
        QWidget* field;
        QLineEdit* edit; // the field, or the combo box's edit
        QString rule;    // its key in the table of field rules
        std::function<QString(const QString&)> extra = {}; // what it refuses beyond the rule

        QString refusal(const QString& text) const;
    };
    std::vector<CheckedField> checkedFields;
};
