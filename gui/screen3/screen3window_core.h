#pragma once
// The SCREEN3 front end's work that needs no widget: the form's 29 values and the source's
// 13, the answer file screen.inp, the receptor distance lists, the saved set-up screen.tmp,
// the report of a run and the first distance table of screen.out. All files lie in one
// folder, the project's runs folder.

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

struct ProgramResult;
struct ProgramVerdict;

inline constexpr int kFormValueCount = 29;
inline constexpr int kSourceValueCount = 13;
inline constexpr int kScreenWaitMs = 10000;

// The controls' names in the order of the form values, and the source values' keys.
extern const std::array<QString, kFormValueCount> kFormKeys;
extern const std::array<QString, kSourceValueCount> kSourceKeys;

// Texts as typed; a check box holds "Y" or "N".
struct ScreenValues
{
    std::array<QString, kFormValueCount> form;
    std::array<QString, kSourceValueCount> source;

    QString& formValue(const QString& key);
    const QString& formValue(const QString& key) const;
    QString& sourceValue(const QString& key);
    const QString& sourceValue(const QString& key) const;
    bool isChecked(const QString& key) const { return formValue(key) == "Y"; }
};

// The key of the form's field or the source's value of that name in the table of field rules:
// "screen3.<key>".
QString screenValueKey(const QString& key);

// Why SCREEN3 cannot read text as the value of the form's field or the source's value of that
// key, as its rule in the table of field rules says: a number field (heights, distances, wind
// speed, every source value) takes one number in its range (a diameter not negative), the
// stability 1 to 6, the source type one of its four, the title 79 characters. Empty when it
// can, and for an empty text (an answer left out, or an incomplete set-up SCREEN3 tells of).
QString screenValueRefusal(const QString& key, const QString& text);

// Why SCREEN3 cannot take wind (m/s) with the stability class (1 to 6) given with it: it
// takes 1 m/s up to 3, 5, 10, 20, 5 and 4 m/s for the classes A to F. Empty when it can, or
// when either is not given or is no number.
QString windSpeedRefusal(const QString& stability, const QString& wind);

// What the form works on, as a message names it: "run <Run ID>", or while the form has no Run
// ID the answer file SCREEN3 is run on, "job screen.inp".
QString screenOwner(const QString& runId);
// Where a value is, as a message names it: "Screen Model, <name> (<owner>)".
QString screenPlace(const ScreenValues& values, const QString& name);

// The first value of the form or the source (as the form names it) that holds a line end or
// another control character, which would add answers, or that SCREEN3 cannot read
// (screenValueRefusal): its message, naming its place; empty when there is none.
QString ScreenValuesProblem(const ScreenValues& values);

// Why SCREEN3 cannot take text in a column of a receptor list (0 the distance, 1 the height):
// a distance must be above 0 (0 ends the list) and at most 100 km, a height 0 or more (the
// rules "screen3.distance" and "screen3.height"). Empty when it can, and for an empty cell.
QString receptorCellRefusal(int column, const QString& text);

// The same for the cells of a receptor list (the title row first); also refused: a row
// with a distance and no height or the reverse, and a row after an empty one, which SCREEN3's
// answers would take as 0 or leave out (the list is read up to its first empty row). The
// message names its row or cell through place ("row 2", "Distance (m) of row 2"; rows counted
// from the first below the titles, as the grid numbers them), as it stands without place.
QString receptorListProblem(const QVector<QStringList>& rows,
                            const std::function<QString(const QString&)>& place = {});

// The folder of the SCREEN3 files: <project>/runs, or <settings folder>/screen3 while no
// run base is open.
QString screenFolder(const QString& projectDir, const QString& settingsDir);

// Appends up to limit comma-separated fields of text from start (1-based) to list.
void SplitList(const QString& text, int start, QStringList& list, int limit);

// screen.inp of the values, one answer a line in the order of SCREEN3's questions, LF line
// ends: the old file is removed first; empty when the new one is written, else the message
// (a missing receptor list, an unknown source type, a receptor line without a height, a
// value holding a control character, a write failure) and no file.
QString WriteScreenInput(const ScreenValues& values, const QString& folder);

// The lines of the answer file, or the message that stops it.
struct AnswerLines
{
    QStringList lines;
    QString message;
};
AnswerLines ScreenInputLines(const ScreenValues& values, const QString& folder);

// The receptor list header and the automated distance table (metres).
inline const QString kReceptorHeader = "Distance (m),Height (m)";
extern const std::array<double, 50> kAutomatedDistances;

// autorec.csv's lines for the start and end texts; the conversion message when either is no
// number.
struct DistanceLines
{
    QStringList lines;
    QString message;
};
DistanceLines automatedDistanceLines(const QString& startText, const QString& endText);
// Whether lines are the automated distances as automatedDistanceLines builds them from their
// own first and last distance: a list no hand has changed since it was built.
bool isBuiltDistanceList(const QStringList& lines);

// What the job on the form made in the SCREEN3 folder, which keeps one answer file, one
// output and one saved set-up whatever the job: the answer file its last Run wrote and the
// set-up its last Save wrote or Open read. A new job (a new window, File > New Run) made none.
// untouched: the job's set-up (savedStateBytes) as it stood when it was new, opened or saved.
struct ScreenJobMarks
{
    QByteArray answers;
    QByteArray setUp;
    QByteArray untouched;
};

// The answer file's bytes for its lines, as WriteScreenInput writes them.
QByteArray screenInputBytes(const QStringList& lines);
// The saved set-up's bytes for the values, as Save writes them (receptor lists as the folder
// holds them now).
QByteArray savedStateBytes(const ScreenValues& values, const QString& folder);
// A file's bytes; empty when it cannot be read.
QByteArray screenFileBytes(const QString& path);

// The files of the folder that a Run writes over and another job's Run made (screen.inp,
// SCREEN.OUT and SCREEN.DAT as the folder names them): none when none is there, or when the
// answer file there is the one this job's last Run wrote or the one it writes now (the same
// answers give the same output).
QStringList otherJobsRunFiles(const QString& folder, const ScreenJobMarks& job, const QByteArray& answersNow);

// Whether screen.tmp holds a set-up this job neither saved nor opened last.
bool holdsOtherJobsSetUp(const QString& folder, const ScreenJobMarks& job);
// Whether the job's set-up now (savedStateBytes) would be lost with it: changed since it was
// new, opened or saved, and not the one screen.tmp holds.
bool isUnsavedJob(const QString& folder, const ScreenJobMarks& job, const QByteArray& setUpNow);
// The Run ID of the set-up screen.tmp holds; empty when it names none.
QString savedSetUpRunId(const QString& folder);

// The file name a receptor list is saved under: the edit's name without its folder and its
// last four characters, with ".csv".
QString receptorListName(const QString& editText);

// screen.tmp: the values and the receptor blocks the options call for.
QStringList SavedStateLines(const ScreenValues& values, const QString& folder);

// A receptor list file and the lines a saved set-up holds for it.
struct ReceptorListLines
{
    QString file;
    QStringList lines;
};
// What File > Open takes from screen.tmp, read without changing a file. No file: "Could not
// find saved file" and nothing changes. Otherwise the form values are emptied first; fewer than
// 43 lines: "Incomplete File". The source values are kept without a source block.
struct StateOpening
{
    bool changesForm = false;
    QString message; // empty on success
    ScreenValues values;
    QVector<ReceptorListLines> lists; // the receptor blocks the saved options call for
};
StateOpening readSavedState(const QString& folder, const ScreenValues& shown);
// The list files of opening that are there and hold other lines than it saved for them:
// written only on the user's word.
QStringList listsOpenWritesOver(const QString& folder, const StateOpening& opening);
// Writes the lists of opening whose files do not hold their lines already; empty on success,
// else the first write error.
QString writeOpenedLists(const QString& folder, const StateOpening& opening);

// The source detail dialog: the rows of a source type (caption, value key; the volume flow
// row of POINT has no key).
struct SourceRow
{
    QString caption;
    QString key;
};
QVector<SourceRow> sourceRowsOf(const QString& sourceType);
// Stores the dialog's cells into the source values; a POINT velocity left empty is worked
// out from the volume flow and the diameter. Empty on success, else the message (the rows
// are stored, the velocity stays empty; a cell holding a control character stores nothing).
QString storeSourceRows(const QString& sourceType, const QStringList& cells, ScreenValues& values);

// The program: screen3 in the program folder, else on the PATH; empty when neither has it.
QString screenProgramPath(const QString& programDir);
// SCREEN3's output file in the folder (it writes SCREEN.OUT), whatever the case of its name.
QString screenOutputPath(const QString& folder);
// What the end of a run reports: completion only when the verdict says so, else the code
// and SCREEN3's own words.
QString ScreenRunReport(const ProgramResult& result, const ProgramVerdict& verdict);

// The first distance table of screen.out as chart points, with the reported maximum
// inserted at its distance. SCREEN3 writes its rows 1X,F7.0,2X,G11.4: the distance in
// columns 1-10, the concentration in columns 11-21.
struct ScreenPlot
{
    QString title;
    QVector<QPointF> points;
    std::optional<QPointF> maximum;
};
// No plot and no message: the file holds no distance table.
struct PlotReading
{
    std::optional<ScreenPlot> plot;
    QString message;
};
PlotReading readScreenPlot(const QStringList& lines, const QString& startDistanceText);
