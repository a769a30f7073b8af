/*
 * Edits the settings of one AERPLOT job, writes them to a control file and starts the program. The
 * values exist twice: plotSpec holds them typed, the widgets hold them as texts and ticks, and
 * AerplotControls carries them between the two. Opening a file fills plotSpec and then the
 * widgets; saving and running go the other way, and a text that does not convert stops them before
 * anything is written. A third copy, keptValues, is what the window is compared with before New,
 * Open or closing may drop its contents, so it is renewed after a load and after a successful
 * save.
 */
#include "aerplotdialog.h"

#include "appstate/workingstate.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/prompter.h"
#include "common/unsavededits.h"
#include "common/textfilereader.h"
#include "common/waitcursor.h"
#include "projectdb/ruledfield.h"
#include "runs/modelprograms.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The open run base's project folder; without one, the run-base root that holds every
// project folder, so a user who only views plot files needs no run base.
QString workingFolder(const WorkingState& state)
{
    return state.connected ? state.projectDir : state.runBaseRoot;
}

} // namespace

AerplotDialog::AerplotDialog(const QString& text, const QString& plotFile, const WorkingState& state, QWidget* owner)
    : QDialog(owner), folderHint(text), plotFile(plotFile), projectDir(workingFolder(state)),
      programDir(modelProgramFolder(state))
{
    setWindowTitle("Aerplot Input");
    // The plot files are no run's: the window's fields name the job they are written to.
    setFieldPlace(this, "Aerplot Input", [] { return QString("job aerplot.dat"); });
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    // The pages come first: they create the edits and boxes that the rule loop, SpecToControls and
    // markKept below go through.
    pages->addTab(buildPlotParameters(), "Plot Parameters");
    pages->addTab(buildPlottingControls(), "Plotting Controls");
    layout->addWidget(pages);
    buildMenu();
    // Each field takes its value's rule; an emptied number stands for AERPLOT's default.
    for (const AerplotField& field : aerplotFields()) {
        // A table entry without an edit on the pages would make lineEditOf return null here, so a
        // new entry in aerplotFields needs its edit as well.
        takeRule(lineEditOf(field.edit), field.key);
    }
    // A new window counts as unchanged: the baseline is read back from the widgets once the
    // defaults are on show, so closing at once asks nothing.
    ResetSpec(plotSpec);
    SpecToControls();
    markKept();
}

// Creates an edit and ties it to its member of AerplotControls. The entry in edits is what makes a
// field take part in loading, saving and the check for unsaved values; an edit created without it
// would be left out of all three.
QLineEdit* AerplotDialog::edit(QString AerplotControls::*field)
{
    auto* line = new QLineEdit(this);
    edits.emplace_back(line, field);
    return line;
}

// The tick-box counterpart of edit, entered in boxes for the same reason.
QCheckBox* AerplotDialog::box(const QString& caption, bool AerplotControls::*field)
{
    auto* check = new QCheckBox(caption, this);
    boxes.emplace_back(check, field);
    return check;
}

QWidget* AerplotDialog::buildPlotParameters()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    // The row has no parent when it is returned; form->addRow takes it over and moves its widgets
    // to the page.
    const auto withButton = [this, page](QLineEdit* line, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(line);
        row->addWidget(button);
        return row;
    };
    edplotfile = edit(&AerplotControls::edplotfile);
    bbplot = new QPushButton("Select Plot File", page);
    form->addRow("PlotFileName", withButton(edplotfile, bbplot));
    edsourceinputfile = edit(&AerplotControls::edsourceinputfile);
    bbInput = new QPushButton("Select Input File", page);
    form->addRow("SourceDisplayInputFileName", withButton(edsourceinputfile, bbInput));
    form->addRow("OutputFileNameBase", edoutputfilename = edit(&AerplotControls::edoutputfilename));
    form->addRow("NameDisplayedInGoogleEarth", edgedisplay = edit(&AerplotControls::edgedisplay));

    auto* origin = new QGroupBox("Origin", page);
    auto* originGrid = new QGridLayout(origin);
    originGrid->addWidget(cbUTM = box("UTM", &AerplotControls::cbUTM), 0, 0);
    originGrid->addWidget(cbNorthernHemisphere = box("NorthernHemisphere", &AerplotControls::cbNorthernHemisphere), 0, 1);
    originGrid->addWidget(new QLabel("utmZone", origin), 1, 0);
    originGrid->addWidget(edutmzone = edit(&AerplotControls::edutmzone), 1, 1);
    originGrid->addWidget(new QLabel("Easting", origin), 2, 0);
    originGrid->addWidget(edeasting = edit(&AerplotControls::edeasting), 2, 1);
    originGrid->addWidget(new QLabel("Northing", origin), 3, 0);
    originGrid->addWidget(ednorthing = edit(&AerplotControls::ednorthing), 3, 1);
    originGrid->addWidget(cbLatLong = box("Lat/Long", &AerplotControls::cbLatLong), 0, 2);
    originGrid->addWidget(new QLabel("Latitude", origin), 1, 2);
    originGrid->addWidget(edoriginlat = edit(&AerplotControls::edoriginlat), 1, 3);
    originGrid->addWidget(new QLabel("Longitude", origin), 2, 2);
    originGrid->addWidget(edoriginlong = edit(&AerplotControls::edoriginlong), 2, 3);
    form->addRow(origin);

    auto* altitude = new QGroupBox("Altitude", page);
    auto* altitudeRow = new QHBoxLayout(altitude);
    auto* altitudeLabel = new QLabel("Altitude", altitude);
    altitudeRow->addWidget(altitudeLabel);
    altitudeRow->addWidget(edaltitude = edit(&AerplotControls::edaltitude));
    altitudeLabel->setBuddy(edaltitude); // names the field in its refusals
    altitudeRow->addWidget(cbrelativeToGround = box("relativeToGround", &AerplotControls::cbrelativeToGround));
    altitudeRow->addWidget(cbabsolute = box("absolute", &AerplotControls::cbabsolute));
    altitudeRow->addWidget(cbflagpole = box("flagpole", &AerplotControls::cbflagpole));
    form->addRow(altitude);

    connect(bbplot, &QPushButton::clicked, this, &AerplotDialog::bbplotClick);
    connect(bbInput, &QPushButton::clicked, this, &AerplotDialog::bbInputClick);
    return page;
}

QWidget* AerplotDialog::buildPlottingControls()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int row = 0;
    // The caption goes into the given column and the edit into the next, so column 2 fills 2 and
    // 3.
    const auto labelled = [&grid, page](int at, int column, const QString& caption, QLineEdit* line) {
        grid->addWidget(new QLabel(caption, page), at, column);
        grid->addWidget(line, at, column + 1);
    };
    // The last item of a grid line is placed with row++. An item added to a line has to come
    // before that one, or it lands on the line below.
    grid->addWidget(cbprogressmeter = box("DisableProgressMeter", &AerplotControls::cbprogressmeter), row, 0);
    grid->addWidget(cbdisableearthbrowser = box("DisableEarthBrowser", &AerplotControls::cbdisableearthbrowser), row++, 2);
    grid->addWidget(cbmakecontours = box("Make Contours", &AerplotControls::cbmakecontours), row, 0);
    labelled(row++, 2, "Contour Extension", edcontourextension = edit(&AerplotControls::edcontourextension));
    labelled(row, 0, "IconScale", ediconscale = edit(&AerplotControls::ediconscale));
    grid->addWidget(cbredblue = box("redBlue", &AerplotControls::cbredblue), row, 2);
    grid->addWidget(cbredgreen = box("redGreen", &AerplotControls::cbredgreen), row++, 3);
    grid->addWidget(cblinearbinning = box("Linear", &AerplotControls::cblinearbinning), row, 0);
    labelled(row++, 2, "minbin", edminbin = edit(&AerplotControls::edminbin));
    labelled(row++, 2, "maxbin", edmaxbin = edit(&AerplotControls::edmaxbin));
    grid->addWidget(cbcustombinning = box("Custom", &AerplotControls::cbcustombinning), row, 0);
    labelled(row++, 2, "CustomLevels", edcustomlevels = edit(&AerplotControls::edcustomlevels));
    labelled(row++, 0, "Legend", edlegend = edit(&AerplotControls::edlegend));
    labelled(row, 0, "Number of Cols", edcols = edit(&AerplotControls::edcols));
    labelled(row++, 2, "Number of Rows", edrows = edit(&AerplotControls::edrows));
    grid->addWidget(cboutputtogrid = box("Output Grid", &AerplotControls::cboutputtogrid), row, 0);
    labelled(row++, 2, "Number of Smoothing Passes", edsmoothing = edit(&AerplotControls::edsmoothing));
    grid->addWidget(cbmakegradients = box("Make Gradients", &AerplotControls::cbmakegradients), row, 0);
    labelled(row++, 2, "Gradient Extension", edgradientextension = edit(&AerplotControls::edgradientextension));
    grid->addWidget(cblineargradientbinning = box("Linear", &AerplotControls::cblineargradientbinning), row, 0);
    grid->addWidget(cbloggradientbinning = box("Log", &AerplotControls::cbloggradientbinning), row, 1);
    labelled(row++, 2, "gradientminbin", edgradientminbin = edit(&AerplotControls::edgradientminbin));
    labelled(row++, 2, "gradientmaxbin", edgradientmaxbin = edit(&AerplotControls::edgradientmaxbin));
    grid->addWidget(cbgradientcustom = box("Custom", &AerplotControls::cbgradientcustom), row, 0);
    labelled(row++, 2, "CustomLevels", edgradientcustomlevels = edit(&AerplotControls::edgradientcustomlevels));
    labelled(row++, 0, "Legend", edgradientlegend = edit(&AerplotControls::edgradientlegend));
    return page;
}

// Needs the dialog's layout, to which the bar is attached at the end, so the constructor calls it
// after creating that layout.
void AerplotDialog::buildMenu()
{
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu("File");
    connect(file->addAction("New"), &QAction::triggered, this, &AerplotDialog::NewClick);
    connect(file->addAction("Open"), &QAction::triggered, this, &AerplotDialog::OpenClick);
    connect(file->addAction("Save"), &QAction::triggered, this, &AerplotDialog::SaveClick);
    // A menu of the bar opens on a click; nothing starts before the user picks the command.
    QMenu* run = bar->addMenu("Run");
    connect(run->addAction("Run AERPLOT"), &QAction::triggered, this, &AerplotDialog::Run1Click);
    layout()->setMenuBar(bar);
}

// A snapshot of texts and ticks with nothing converted, so it also works while a number is half
// typed.
AerplotControls AerplotDialog::controlValues() const
{
    AerplotControls values;
    for (const auto& [line, field] : edits) {
        values.*field = line->text();
    }
    for (const auto& [check, field] : boxes) {
        values.*field = check->isChecked();
    }
    return values;
}

void AerplotDialog::SpecToControls()
{
    // Starts from what the window shows because the core function sets just the members that fit
    // the settings: with a UTM origin, for instance, it leaves the latitude and longitude texts
    // alone. A blank AerplotControls would empty those edits.
    AerplotControls values = controlValues();
    ::SpecToControls(plotSpec, values);
    for (const auto& [line, field] : edits) {
        line->setText(values.*field);
    }
    for (const auto& [check, field] : boxes) {
        check->setChecked(values.*field);
    }
}

bool AerplotDialog::ControlsToSpec()
{
    AerplotFailure failure;
    if (::ControlsToSpec(controlValues(), plotSpec, failure)) {
        return true;
    }
    QLineEdit* edit = lineEditOf(failure.edit);
    // The refused edit may be on the hidden page, so its page is brought forward before the
    // message names the field. The layouts have made the page an ancestor of the edit, which is
    // what the test relies on.
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->widget(page)->isAncestorOf(edit)) {
            pages->setCurrentIndex(page);
        }
    }
    showRefusal(edit, fieldRefusal(edit, failure.refusal));
    return false;
}

// Finds the widget by its member pointer; null when no edit was entered for that member.
QLineEdit* AerplotDialog::lineEditOf(QString AerplotControls::*field) const
{
    for (const auto& [line, member] : edits) {
        if (member == field) {
            return line;
        }
    }
    return nullptr;
}

// A file that cannot be read, or that ReadControlLines refuses, leaves plotSpec, the widgets and
// keptValues as they were.
void AerplotDialog::ReadControlFile(const QString& fileName)
{
    QStringList lines;
    if (!readTextLines(fileName, lines)) {
        prompter().message("Cannot read " + fileName, Prompter::Icon::Error);
        return;
    }
    if (ReadControlLines(lines, plotSpec)) {
        SpecToControls();
        markKept();
    }
}

// A cancelled choice comes back as an empty string, which the callers test with isEmpty.
QString AerplotDialog::chooseFile(const QString& caption, const QString& folder, const QString& filter)
{
    Prompter::FileRequest request;
    request.caption = caption;
    request.directory = folder;
    request.filter = filter;
    return prompter().chooseFile(request).value_or(QString());
}

void AerplotDialog::markKept()
{
    keptValues = controlValues();
}

// Without a difference the || ends at once and no question is put. The save offered is the one of
// the Save command, so a refused text or a failed write makes it return false; it writes
// aerplot.dat and not the copy used for a run.
bool AerplotDialog::settleUnsavedValues()
{
    // A text still being typed counts: the edits are read as they show.
    return controlValues() == keptValues
        || settleUnsavedEdits("Aerplot Input", [this] { return save(&SaveControlFile); },
                              QDir::toNativeSeparators(QDir(projectDir).filePath("aerplot.dat")));
}

// Escape and the close box reach this through QDialog's reject. Not calling QDialog::done is what
// keeps the window open when its values may not go yet.
void AerplotDialog::done(int result)
{
    if (settleUnsavedValues()) {
        QDialog::done(result);
    }
}

void AerplotDialog::NewClick()
{
    if (!settleUnsavedValues()) {
        return;
    }
    // Reset, show, then take the baseline: markKept before SpecToControls would record the old
    // texts, and the fresh form would count as changed.
    ResetSpec(plotSpec);
    SpecToControls();
    markKept();
}

void AerplotDialog::OpenClick()
{
    // The question comes before the file choice, so cancelling the choice afterwards leaves the
    // window's contents on show, even if the user had agreed to drop them.
    if (!settleUnsavedValues()) {
        return;
    }
    const QString chosen = chooseFile("Select the specification file to load", projectDir, "Input Files (*.dat)");
    if (chosen.isEmpty()) {
        prompter().message("No plot file was selected");
        return;
    }
    ReadControlFile(chosen);
}

// The common path of Save and Run. An empty string from writer means success, and keptValues moves
// on only then, so after a failed write the window still counts as unsaved.
bool AerplotDialog::save(QString (*writer)(const QString&, AerplotSettings&))
{
    if (!ControlsToSpec()) {
        return false;
    }
    const QString error = writer(projectDir, plotSpec);
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return false;
    }
    markKept();
    return true;
}

void AerplotDialog::SaveClick()
{
    save(&SaveControlFile);
}

void AerplotDialog::Run1Click()
{
    // PrepareRun saves and also leaves the aerplot.inp copy in projectDir, the folder AERPLOT is
    // started in. When either step fails the program is not started.
    if (!save(&PrepareRun)) {
        return;
    }
    // Lives until the function returns, and so covers the whole wait for the program.
    WaitCursor busy;
    RunAerplot(programDir, projectDir);
}

void AerplotDialog::bbplotClick()
{
    const QString folder = QFileInfo(plotFile).path();
    // The test for a slash is needed because QFileInfo gives "." as the path of a bare name such
    // as conc.plf. That is an existing folder, and the choice would start in the process's current
    // directory instead of projectDir.
    const QString start = plotFile.contains('/') && QFileInfo(folder).isDir() ? folder : projectDir;
    const QString chosen = chooseFile("Please select the plot file", start, "Plot files (*.plf *.plt)");
    if (chosen.isEmpty()) {
        prompter().message("Plot file was not selected");
        return;
    }
    // Set before the file is examined, so the chosen path stays in the edit even when TakePlotFile
    // fails. After a success the range it found shows in minbin and maxbin if the binning is
    // Linear.
    edplotfile->setText(chosen);
    if (TakePlotFile(chosen, plotSpec)) {
        SpecToControls();
    }
}

void AerplotDialog::bbInputClick()
{
    const QString chosen = chooseFile("Please select the input file for source locations",
                                      QDir(projectDir).filePath("runs"), "Plot files (*.inp)");
    if (chosen.isEmpty()) {
        prompter().message("Input file was not selected");
        return;
    }
    // The path has to be in plotSpec before SpecToControls runs, which would otherwise put the
    // previous name back into the edit.
    plotSpec.SourceDisplayInputFileName = chosen;
    edsourceinputfile->setText(chosen);
    SpecToControls();
}
