#pragma once
// "Aerplot Input": the settings of one AERPLOT job, its control file and its run. Created
// per use, shown modally and freed by its caller.

#include "aerplotdialog_core.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct WorkingState;

class AerplotDialog : public QDialog
{
    Q_OBJECT
public:
    // text: the caller's folder hint, kept and not used; plotFile: its folder is where the
    // plot file choice starts (the project folder when empty). Without an open run base the
    // dialog works in the run-base root.
    AerplotDialog(const QString& text, const QString& plotFile, const WorkingState& state, QWidget* owner);

    void NewClick();
    void OpenClick();
    void SaveClick();
    void Run1Click();
    void bbplotClick();
    void bbInputClick();

    // Closing (the close box, Escape) asks first while the window shows values not saved.
    void done(int result) override;

    void SpecToControls();
    // False when a number edit could not be converted (the message has been shown).
    bool ControlsToSpec();
    void ReadControlFile(const QString& fileName);

    const AerplotSettings& spec() const { return plotSpec; }

    QLineEdit *edplotfile, *edsourceinputfile, *edoutputfilename, *edgedisplay;
    QCheckBox *cbUTM, *cbNorthernHemisphere, *cbLatLong;
    QLineEdit *edutmzone, *edeasting, *ednorthing, *edoriginlat, *edoriginlong, *edaltitude;
    QCheckBox *cbrelativeToGround, *cbabsolute, *cbflagpole;
    QCheckBox *cbprogressmeter, *cbdisableearthbrowser, *cbmakecontours;
    QLineEdit *edcontourextension, *ediconscale;
    QCheckBox *cbredblue, *cbredgreen, *cblinearbinning, *cbcustombinning;
    QLineEdit *edminbin, *edmaxbin, *edcustomlevels, *edlegend, *edcols, *edrows;
    QCheckBox* cboutputtogrid;
    QLineEdit* edsmoothing;
    QCheckBox* cbmakegradients;
    QLineEdit* edgradientextension;
    QCheckBox *cblineargradientbinning, *cbloggradientbinning, *cbgradientcustom;
    QLineEdit *edgradientminbin, *edgradientmaxbin, *edgradientcustomlevels, *edgradientlegend;
    QPushButton *bbplot, *bbInput;
    QTabWidget* pages;

private:
    QWidget* buildPlotParameters();
    QWidget* buildPlottingControls();
    void buildMenu();
    QLineEdit* edit(QString AerplotControls::*field);
    // The edit showing a field of the controls.
    QLineEdit* lineEditOf(QString AerplotControls::*field) const;
    AerplotControls controlValues() const;
    QCheckBox* box(const QString& caption, bool AerplotControls::*field);
    // Takes the controls in and writes with writer; false (message shown) when either failed.
    bool save(QString (*writer)(const QString&, AerplotSettings&));
    QString chooseFile(const QString& caption, const QString& folder, const QString& filter);
    // Before what the window shows is dropped (New, Open, closing): true when it may go,
    // unchanged since it was new, opened or saved, or saved or dropped on the user's answer.
    bool settleUnsavedValues();
    void markKept();

    QString folderHint;
    QString plotFile;
    QString projectDir; // where the control file is written and AERPLOT runs
    QString programDir;
    AerplotSettings plotSpec;
    AerplotControls keptValues; // as new, opened or last saved
    std::vector<std::pair<QLineEdit*, QString AerplotControls::*>> edits;
    std::vector<std::pair<QCheckBox*, bool AerplotControls::*>> boxes;
};
