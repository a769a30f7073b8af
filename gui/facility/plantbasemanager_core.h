#pragma once
// The plant base manager's work that needs no window: the five element lists, the text of
// ticked entries, the deletions, the one-line command and the export of the text.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlQueryModel;
class QSqlRecord;

// The element kinds, as the manager's currentElement holds them.
inline const QString kElementSources = "Sources";
inline const QString kElementBuildings = "Buildings";
inline const QString kElementGrids = "Grids";
inline const QString kElementEmissionPoints = "Emisspt";
inline const QString kElementBackground = "Bckgrnd";

// labElement's text for a listed element ("Selected Data ... Sources").
QString ElementLabel(const QString& element);

// The check-list entries of an element for a plant, in the order read; false with the
// driver's text in error.
bool ListPlantElement(const QSqlDatabase& db, const QString& element, const QString& plantId,
                      QStringList& entries, QString& error);

struct PlantDisplay
{
    bool isShown = false; // false: the pane stays as it was
    QString refusal;      // the message of a check that failed
    QString label;        // labElement2's new text
    QStringList lines;    // the pane's new lines
    QString error;        // a failure on the way, shown after the lines made before it
};

// The text of the ticked entries of the listed element; run is the current run's row (its
// sector counts lay out the background values).
PlantDisplay DisplayPlantElement(const QSqlDatabase& db, const QString& element,
                                 const QString& plantId, const QStringList& ticked,
                                 const QSqlRecord& run);

struct DeleteOutcome
{
    bool isDone = false; // false with an empty message: nothing to do
    QString message;     // the completion message, or the error prefix with the driver's text
};

// Background values are kept where each run edits them, and are not deleted here: what
// "Delete Selected" and "Delete All" say of the listed background chemicals.
inline const QString kBackgroundNotDeleted =
    "Background values are not deleted here: a run reads the plant's values of its pollutant and of ozone, and "
    "they are changed or emptied where the run edits them, under Control Specs, Chemistry Options, "
    "\"... Edit Values\".";

// The question "Delete Selected" asks before it deletes ticked entries: it names them, their
// plant and what each answer does; empty for an element it does not delete.
QString DeleteSelectedQuestion(const QString& element, const QString& plantId, const QStringList& ticked);

// Deletes the ticked entries of the plant with the rows that depend on them, all or none. The
// completion message is given only where an entry was deleted; where the plant holds none of
// them, the message says that nothing was.
DeleteOutcome DeletePlantEntries(const QSqlDatabase& db, const QString& element,
                                 const QString& plantId, const QStringList& ticked);

// The question "Delete All" asks for an element of a plant, naming the plant and what each
// answer does; empty for an element it does not delete.
QString DeleteAllQuestion(const QString& element, const QString& plantId);

// Deletes every row of the element's tables for the plant, all or none; as above, the
// completion message only where there was something to delete.
DeleteOutcome DeleteAllPlantEntries(const QSqlDatabase& db, const QString& element,
                                    const QString& plantId);

enum class CommandOutcome { NotRun, NoRows, Rows, Failed };

// Runs the pane's one line "SQL <statement>" inside a transaction. Rows: model holds them.
// Failed: error holds "Error in executing the command : " and the reason. Statements that
// would change the connection itself (ATTACH, DETACH, VACUUM INTO, PRAGMA writable_schema)
// are refused.
CommandOutcome ExecuteCommand(const QSqlDatabase& db, const QStringList& paneLines,
                              QSqlQueryModel& model, QString& error);

// "Export to File": asks for a file (relative names resolve against projectDir), asks before
// replacing one, and writes the lines with CR LF.
void ExportPlantText(const QString& projectDir, const QStringList& lines);
