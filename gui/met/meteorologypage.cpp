/*
 * Edits the meteorology columns of a run through a FieldBinding on the run cursor. Choosing a
 * surface or profile file copies it into the met folder where needed and writes its name to the
 * run; a surface file's head also fills the station columns. The eight period fields are each
 * checked as typed, then judged together by one TypedEntry, which puts the stored period back when
 * the whole is refused. A period taken is compared with the first and last stamps of the surface
 * file, which are kept for one run and file at a time.
 */
#include "meteorologypage.h"

#include "aermetjob.h"
#include "appstate/pagehost.h"
#include "appstate/runlock.h"
#include "appstate/workingstate.h"
#include "common/columnedit.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "meteorologypage_core.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/tablecursor.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives back the inner sheet, not the tab: controls go on the sheet, and fillScrolled puts it into
// the tab. The grid is laid first, so that gridOf finds it.
QWidget* addScrolledSheet(QTabWidget* pages, const QString& caption)
{
    auto* tab = new QWidget(pages);
    auto* sheet = new QWidget;
    new QGridLayout(sheet);
    fillScrolled(tab, sheet);
    pages->addTab(tab, caption);
    return sheet;
}

QGridLayout* gridOf(QWidget* sheet)
{
    // The cast is unchecked and holds for sheets made by addScrolledSheet, whose layout is a grid;
    // do not pass another widget.
    return static_cast<QGridLayout*>(sheet->layout());
}

void addHeading(QWidget* sheet, const QString& text, int row)
{
    auto* heading = new QLabel("<b>" + text + "</b>", sheet);
    // Five columns is the full width of the input sheet: a label and four fields.
    gridOf(sheet)->addWidget(heading, row, 0, 1, 5);
}

QToolButton* fileButton(const QString& caption, QWidget* sheet)
{
    auto* button = new QToolButton(sheet);
    button->setText(caption);
    // The button has no action of its own; a click opens its menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}

} // namespace

MeteorologyPage::MeteorologyPage(QWidget* owner)
    : QWidget(owner)
    , binding(new FieldBinding(pageHost()->runbase().runCursor(), this))
{
    setWindowTitle("Meteorology");
    binding->setPlace(this, "Meteorology");
    JvPageControl1 = new QTabWidget(this);
    input = addScrolledSheet(JvPageControl1, "Meteorology Input");
    settings = addScrolledSheet(JvPageControl1, "Settings");
    // The builders need the binding and their sheet, so both are made before them.
    buildInput();
    buildSettings();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

// The edits are children of their sheet itself: the run lock finds them there.
QLineEdit* MeteorologyPage::addEdit(QWidget* sheet, const QString& name, const QString& column)
{
    auto* edit = new ColumnEdit(column, sheet);
    edit->setObjectName(name);
    binding->bind(edit, column);
    return edit;
}

void MeteorologyPage::buildInput()
{
    // Rows are fixed numbers: files in 1 and 2, stations in 5 to 7, the period in 10 and 11, with
    // headings between. A row put in between moves all those below it.
    QGridLayout* grid = gridOf(input);
    addHeading(input, "Meteorology Files", 0);
    bsurface = fileButton("Surface", input);
    SelectFile = bsurface->menu()->addAction("Select File");
    OpenFile = bsurface->menu()->addAction("Open File");
    bprofile = fileButton("Profile", input);
    SelectPFile = bprofile->menu()->addAction("Select File");
    OpenPFile = bprofile->menu()->addAction("Open File");
    connect(SelectFile, &QAction::triggered, this, &MeteorologyPage::SelectFileClick);
    connect(OpenFile, &QAction::triggered, this, &MeteorologyPage::OpenFileClick);
    connect(SelectPFile, &QAction::triggered, this, &MeteorologyPage::SelectPFileClick);
    connect(OpenPFile, &QAction::triggered, this, &MeteorologyPage::OpenPFileClick);
    fmetfile = addEdit(input, "fmetfile", "METFILE");
    fwdprof = addEdit(input, "fwdprof", "WPROFILE");
    grid->addWidget(new QLabel("Surface File", input), 1, 0);
    grid->addWidget(fmetfile, 1, 1, 1, 3);
    grid->addWidget(bsurface, 1, 4);
    grid->addWidget(new QLabel("Profile File", input), 2, 0);
    grid->addWidget(fwdprof, 2, 1, 1, 3);
    grid->addWidget(bprofile, 2, 4);

    addHeading(input, "File Stamps", 3);
    struct Station
    {
        const char* label;
        // names and columns run in step: the station's id, start year, end year and name, in the
        // order of the grid's columns 1 to 4.
        const char* names[4];
        const char* columns[4];
        const char* nameTitle; // the name's field in messages
    };
    const Station kStations[] = {
        {"Surface Station ID", {"fsstat", "fsyear", "fseyear", "fsname"}, {"SSTAT", "SYEAR", "SEYEAR", "SSTATNAME"},
         "Surface Station Name"},
        {"Profile Station ID", {"fustat", "fuyear", "fueyear", "funame"}, {"USTAT", "UYEAR", "UEYEAR", "USTATNAME"},
         "Profile Station Name"},
        {"Onsite Station ID", {"fsitstat", "fsityear", "fsiteyear", "fsitname"},
         {"PSTAT", "PYEAR", "PEYEAR", "PSTATNAME"}, "Onsite Station Name"},
    };
    grid->addWidget(new QLabel("Start Year", input), 4, 2);
    grid->addWidget(new QLabel("End Year", input), 4, 3);
    grid->addWidget(new QLabel("Station Name", input), 4, 4);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(kStations[i].label, input), 5 + i, 0);
        for (int k = 0; k < 4; ++k) {
            QLineEdit* edit = addEdit(input, kStations[i].names[k], kStations[i].columns[k]);
            grid->addWidget(edit, 5 + i, 1 + k);
            // The row's label names the station's id, so the name field gets a title of its own
            // for messages.
            if (k == 3) {
                edit->setAccessibleName(kStations[i].nameTitle);
            }
        }
    }

    addHeading(input, "Simulation Period", 8);
    const char* const kHeads[] = {"YY", "MM", "DD", "HH"};
    const char* const kNames[] = {"fstyy", "fstmm", "fstdd", "fsthh", "feyy", "femm", "fedd", "fehh"};
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(new QLabel(kHeads[k], input), 9, 1 + k);
    }
    grid->addWidget(new QLabel("Start Time", input), 10, 0);
    grid->addWidget(new QLabel("End Time", input), 11, 0);
    for (int i = 0; i < 8; ++i) {
        // Not made by addEdit, which binds a column without a kind; these need to be bound as
        // whole numbers.
        period[i] = new ColumnEdit(kPeriodColumns[i], input);
        period[i]->setObjectName(kNames[i]);
        period[i]->setAccessibleName(QString(i < 4 ? "Start Time " : "End Time ") + kHeads[i % 4]);
        // The columns are texts; the period is whole numbers, refused where they are typed, as
        // is a month, day or hour no date has. The period as a whole is checked once it is
        // left, so its fields go in any order.
        binding->bind(period[i], kPeriodColumns[i], ColumnKind::Integer);
        // An empty part is taken here, so a field can be cleared while the period is being
        // changed. The index is copied, as the check runs long after the loop.
        binding->setCheck(period[i], [i](const QVariant& value) {
            return value.isNull() ? QString() : periodPartRefusal(i, value.toInt());
        });
        // Parts 0 and 4 are the start and end years.
        if (i % 4 == 0) {
            // The year columns are declared for two digits; a year is written with four.
            binding->setTextSize(period[i], 4);
        }
        // Four parts to a row: part 5, the end month, goes to row 11, column 2.
        grid->addWidget(period[i], 10 + i / 4, 1 + i % 4);
    }
    // Comes after the loop, since guardPeriod hands all eight edits to one entry.
    guardPeriod();
    grid->setRowStretch(12, 1);
}

void MeteorologyPage::buildSettings()
{
    QGridLayout* grid = gridOf(settings);
    addHeading(settings, "Profile and Wind Adjustment", 0);
    grid->addWidget(new QLabel("Profile Base (metres)", settings), 1, 0);
    grid->addWidget(addEdit(settings, "fubase", "ANEMHGT"), 1, 1);
    grid->addWidget(new QLabel("Wind Direction Offset (degrees)", settings), 2, 0);
    grid->addWidget(addEdit(settings, "frotation", "ROTANG"), 2, 1);
    addHeading(settings, "Wind Speed Category Ranges", 3);
    // Category i stands in row 3 + i, so the five fill rows 4 to 8 and the next heading takes 9.
    // The number also makes the column name, WINDCAT1 to WINDCAT5.
    for (int i = 1; i <= 5; ++i) {
        grid->addWidget(new QLabel(QString("Category %1").arg(i), settings), 3 + i, 0);
        grid->addWidget(addEdit(settings, QString("fwdcat%1").arg(i), QString("WINDCAT%1").arg(i)), 3 + i, 1);
    }
    addHeading(settings, "SCIM settings", 9);
    grid->addWidget(new QLabel("Start Hour", settings), 10, 0);
    grid->addWidget(addEdit(settings, "NREGST", "NREGST"), 10, 1);
    grid->addWidget(new QLabel("Scim Interval", settings), 11, 0);
    grid->addWidget(addEdit(settings, "NREGFIN", "NREGFIN"), 11, 1);
    grid->setRowStretch(12, 1);
}

QString MeteorologyPage::projectDir() const
{
    return pageHost()->state().projectDir;
}

bool MeteorologyPage::bringIntoMetFolder(const MetFileChoice& choice)
{
    // The question is asked once for all files to be replaced and before the first copy, so a No
    // leaves the met folder as it was.
    const QStringList replaced = replacedTargets(choice);
    if (!replaced.isEmpty()
        && !prompter().confirmDestructive(
            "The met folder holds " + replaced.join(", ")
            + " already; other runs may use it. Replace the files?\nYes copies the files chosen over them; No keeps "
              "them and selects nothing.")) {
        return false;
    }
    bool isCopied = true;
    for (const MetFileCopy& copy : choice.copies) {
        if (!copyMetFile(copy)) {
            const bool isProfile = copy.to.endsWith(".pfl", Qt::CaseInsensitive);
            prompter().message(isProfile ? "Could not transfer the pfl file" : "Could not transfer the sfc file");
            // A failed copy is reported and the remaining ones are still tried, but the result is
            // false and the callers then write no file name to the run.
            isCopied = false;
        }
    }
    return isCopied;
}

void MeteorologyPage::SelectFileClick()
{
    if (refusedByRunLock()) {
        return;
    }
    Prompter::FileRequest request;
    request.directory = projectDir() + "/met";
    request.filter = "Surface met Files (*.sfc)";
    const std::optional<QString> chosen = prompter().chooseFile(request);
    // Without a row there is no run to write to, so a choice is dropped before any file is copied.
    if (!chosen || !binding->cursor().hasRow()) {
        return;
    }
    const MetFileChoice choice = metFileChoice(projectDir(), *chosen, true);
    if (!bringIntoMetFolder(choice)) {
        return;
    }
    binding->write("METFILE", choice.storedName);
    // A surface file brings its profile name along: whatever WPROFILE held is replaced by the one
    // metFileChoice gives.
    binding->write("WPROFILE", choice.profileName);
    // The names are posted before the head is read, so the choice stands even when the head cannot
    // be read.
    pageHost()->postPendingEdits();
    const QString stored = nativePath(projectDir(), choice.storedName);
    if (QFileInfo(stored).isFile()) {
        readSurfaceHeader(stored);
    }
}

void MeteorologyPage::readSurfaceHeader(const QString& path)
{
    const std::optional<SurfaceFileHead> head = readSurfaceFileHead(path);
    if (!head) {
        return;
    }
    for (const auto& [column, value] : surfaceFileColumns(*head)) {
        // The stored id has to be compared before the write below replaces it. A station name
        // belongs to its id: if the run holds 100 and the file says 200, the name is cleared; if
        // both say 100, it is kept.
        if (const QString name = stationNameColumn(column);
            !name.isEmpty() && binding->value(column).toString().trimmed() != value) {
            binding->write(name, QVariant());
        }
        binding->write(column, value);
    }
    pageHost()->postPendingEdits();
    // The stamps are kept so that fehhExit need not read the file again for the same run and file.
    firstStamp = stampOf(head->secondLine);
    lastStamp = stampOf(head->lastLine);
    // fehhExit builds the same "run|file" text to tell whose stamps these are; the two have to be
    // put together alike.
    stampsSource = pageHost()->state().currentRunId + "|" + binding->value("METFILE").toString();
}

void MeteorologyPage::SelectPFileClick()
{
    if (refusedByRunLock()) {
        return;
    }
    Prompter::FileRequest request;
    request.directory = projectDir() + "/met";
    request.filter = "Profile met Files (*.pfl)";
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen || !binding->cursor().hasRow()) {
        return;
    }
    const MetFileChoice choice = metFileChoice(projectDir(), *chosen, false);
    if (bringIntoMetFolder(choice)) {
        // Only the profile column changes: the station columns and the stamps come from the
        // surface file and stay as they are.
        binding->write("WPROFILE", choice.storedName);
        pageHost()->postPendingEdits();
    }
}

void MeteorologyPage::openMetFile(const QString& column, const QString& caption)
{
    // The name comes from the bound column, not from the edit's text, and is then resolved against
    // the project folder.
    viewFile = binding->value(column).toString();
    if (IsEmptyOrNull(viewFile)) {
        return;
    }
    const QString path = nativePath(projectDir(), viewFile);
    if (!QFileInfo(path).isFile()) {
        prompter().message("File not Found!");
        return;
    }
    TextFileViewer viewer(path, "METEOR", this);
    viewer.setWindowTitle(caption);
    showModal(viewer);
}

void MeteorologyPage::OpenFileClick()
{
    openMetFile("METFILE", "Surface Meteorological File");
}

void MeteorologyPage::OpenPFileClick()
{
    openMetFile("WPROFILE", "Profile Meteorological File");
}

QStringList MeteorologyPage::heldPeriod() const
{
    QStringList texts;
    // The texts come in the order of kPeriodColumns, the same as the period edits; guardPeriod
    // relies on it when it splits and writes them back.
    for (const char* column : kPeriodColumns) {
        texts << binding->value(column).toString();
    }
    return texts;
}

// The period is one place of eight fields, typed in any order: left as a whole, one AERMOD
// cannot run gives way to the stored period at once, and a new one is checked against the
// surface file.
void MeteorologyPage::guardPeriod()
{
    // The entry deals in one text, so the eight parts are joined: "1988|1|1|1|1988|12|31|24".
    // Empty parts keep their bars, so a split gives each part back in its place.
    const auto joined = [](const QStringList& parts) { return parts.join('|'); };
    TypedEntry::Rules rules;
    rules.text = [this, joined] { return joined(heldPeriod()); };
    rules.held = [this, joined] {
        // What to go back to is the period in the database, since the binding may already hold the
        // new parts. With no row or no stored period, the parts held now serve instead.
        const std::optional<QStringList> stored = binding->cursor().hasRow()
            ? storedPeriodOf(pageHost()->runbase().database(), binding->value("RUNID").toString())
            : std::nullopt;
        return joined(stored.value_or(heldPeriod()));
    };
    rules.refusal = [](const QString& text) {
        const QString problem = simulationPeriodProblem(text.split('|'));
        return problem.isEmpty() ? QString() : problem + "\nThe run keeps its stored period.";
    };
    rules.message = [this](const QString& refusal) { return fieldPlace(period[0], "Simulation Period") + ": " + refusal; };
    rules.show = [this](const QString& held) {
        const QStringList parts = held.split('|');
        for (int i = 0; i < int(std::size(kPeriodColumns)); ++i) {
            // An empty part is written as null, not as an empty text; a part beyond the end of the
            // list counts as empty.
            binding->write(kPeriodColumns[i], parts.value(i).isEmpty() ? QVariant() : QVariant(parts.value(i)));
        }
    };
    rules.store = [this](const QString&) { noticeNewPeriod(); };
    rules.isPutBackWhenRefused = true;
    periodEntry = new TypedEntry(this, QList<QWidget*>(std::begin(period), std::end(period)), std::move(rules));
}

void MeteorologyPage::settlePeriod()
{
    // For commands that need the period settled first: it is judged even if the focus is still in
    // one of its fields. Without a row there is nothing to settle.
    if (periodEntry && binding->cursor().hasRow()) {
        periodEntry->commit(TypedEntry::CommitReason::CommandRuns);
    }
}

// One notice for each new period of a run and file, however many of its fields were left.
void MeteorologyPage::noticeNewPeriod()
{
    // Run, file and period together make the mark, so the same period is noticed again after a
    // change of run or surface file.
    const QStringList noticed =
        QStringList{binding->value("RUNID").toString(), fmetfile->text()} + heldPeriod();
    if (noticed != noticedPeriod) {
        // Marked before the notice is shown, so that leaving a field while the message is up does
        // not bring it a second time.
        noticedPeriod = noticed;
        fehhExit();
    }
}

void MeteorologyPage::fehhExit()
{
    // A notice takes the focus from the edit: that is no second leave.
    if (isWarning) {
        return;
    }
    // Resets the flag on each of the returns below.
    const QScopedValueRollback<bool> warning(isWarning, true);
    QStringList texts;
    for (QLineEdit* edit : period) {
        texts << edit->text();
    }
    const QString metFile = fmetfile->text();
    // With no file or an unfilled part there is nothing to compare, and no message is shown.
    if (metFile.isEmpty() || std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.isEmpty(); })) {
        return;
    }
    // Stamps of another run's or another file's surface file are read anew.
    const QString source = pageHost()->state().currentRunId + "|" + metFile;
    if (firstStamp.isEmpty() || lastStamp.isEmpty() || source != stampsSource) {
        const QString path = nativePath(projectDir(), metFile);
        // Returning here or below leaves the kept stamps and their source unchanged, so a file put
        // in place later is read at the next notice.
        if (!QFileInfo(path).isFile()) {
            prompter().message("Specified Met file not found");
            return;
        }
        const std::optional<SurfaceFileHead> head = readSurfaceFileHead(path);
        if (!head) {
            prompter().message("Met file could not be read");
            return;
        }
        // The second line is used for the start because the first line of a surface file is its
        // header, not an hour.
        firstStamp = stampOf(head->secondLine);
        lastStamp = stampOf(head->lastLine);
        stampsSource = source;
    }
    // No message means the period and the stamps gave nothing to report. The notice only informs:
    // the period is kept either way.
    if (const std::optional<QString> message = periodMessage(texts, firstStamp, lastStamp)) {
        prompter().message(*message);
    }
}
