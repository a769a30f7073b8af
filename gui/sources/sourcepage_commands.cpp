// The source page's commands: adding, deleting and retyping sources, the dialogs of the
// detail page, and copying sources between runs and the plant base.

#include "sourcepage.h"

#include "newsourcedialog.h"
#include "particlesizedialog.h"
#include "sourcecopy.h"
#include "sourcepage_core.h"
#include "emissionfactoreditor.h"
#include "polygonvertexdialog.h"

#include "aermodinput/hourlysources.h"
#include "appstate/pagehost.h"
#include "appstate/workingstate.h"
#include "common/deletequestion.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "common/waitcursor.h"
#include "facility/plantsourcepicker.h"
#include "projectdb/runbase.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/tablecursor.h"
#include "projectdb/textfields.h"
#include "projectdb/transactionguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTableWidget>

namespace {

// What goes with a source, named for one source or several.
QString whatSourcesHold(bool isSeveral)
{
    return QString(isSeveral ? "their" : "its")
        + " particle sizes, vertices, emission factors, and building and group ties";
}

// Letter case is ignored, so "stk1" counts as present when the run holds "STK1". Both imports use
// the answer to choose between a new source and one already there.
bool holds(const QStringList& ids, const QString& id)
{
    return ids.contains(id, Qt::CaseInsensitive);
}

} // namespace

// Reads the table itself, not the list on the page, so a type filter leaves nothing out. Ids come
// back untrimmed, and a failed query gives the same empty list as a run without sources.
QStringList SourcePage::runSourceIds() const
{
    QStringList ids;
    QSqlQuery query(runbase().database());
    query.prepare("SELECT SRCID FROM source WHERE RUNID = ?");
    query.addBindValue(currentRunId());
    if (query.exec()) {
        while (query.next()) {
            ids << query.value(0).toString();
        }
    }
    return ids;
}

// The dialog works on the members newSourceId, newSourceGroup and copyFromCurrent, and its own
// result is not looked at: an empty newSourceId afterwards means there is nothing to create.
void SourcePage::maddClick()
{
    // Taken before the dialog and before the list reopens, so a copy starts from the source that
    // was current when the command began, wherever the cursor stands later.
    const QString remembered = stackCursor->hasRow() ? currentSourceId() : QString();
    const auto isTaken = [this](const QString& id) {
        return hasSource(runbase().database(), currentRunId(), id);
    };
    NewSourceDialog dialog(currentRunId(), isTaken, newSourceId, newSourceGroup, copyFromCurrent, this);
    showModal(dialog);
    // Row 0 stands for no particular type, so the types start at row 1: row 2 gives
    // kSourceTypes[1]. Row 0 or no row falls back to the first type.
    const QString newType = typeRow() > 0 ? kSourceTypes[typeRow() - 1] : kSourceTypes.first();
    // A filter already in force is kept; an empty one is replaced by the new type's.
    if (pageHost()->state().sourceFilter.isEmpty()) {
        pageHost()->state().sourceFilter = typeFilter(newType);
    }
    reopenList();
    if (!newSourceId.isEmpty()) {
        if (copyFromCurrent) {
            // Without a remembered source the copy is not tried at all. When the copy itself
            // fails, CopySource has already shown the database's error before this message
            // appears.
            if (remembered.isEmpty()
                || !CopySource(currentRunId(), currentRunId(), newSourceId, remembered,
                               newSourceGroup, "COPY")) {
                prompter().message("Unable to Create the new Source record. Select a source first.");
                return;
            }
        } else {
            const QString error = insertSource(runbase().database(), currentRunId(), newSourceId,
                                               newType, newSourceGroup);
            if (!error.isEmpty()) {
                showError(error);
                return;
            }
        }
        reopenList();
    }
    RefreshTypeCounts();
}

// Rows are turned into RUNSRCID keys before the question is asked, so the deletion does not depend
// on row numbers, which stop meaning anything once the list reopens.
void SourcePage::mdeleteClick()
{
    QList<int> keys;
    QStringList names;
    const QSqlTableModel& stack = runbase().Stack();
    for (const QModelIndex& row : Stackgrd->selectionModel()->selectedRows()) {
        keys << stack.record(row.row()).value("RUNSRCID").toInt();
        names << stack.record(row.row()).value("SRCID").toString().trimmed();
    }
    // An empty selection ends here without a question, because the test on keys comes first.
    if (keys.isEmpty()
        || !prompter().confirmDestructive(
            deleteQuestion(namedList("source", names) + " of run " + currentRunId().trimmed(),
                           whatSourcesHold(keys.size() > 1), keys.size() > 1))) {
        return;
    }
    const QString error = deleteSources(runbase().database(), keys);
    if (!error.isEmpty()) {
        showError(error);
    }
    // Reopened after a failure too, so the list shows what the database really holds.
    reopenList();
    RefreshTypeCounts();
}

void SourcePage::ClearallSources1Click()
{
    // Every source of the run, whatever type the list shows.
    if (!prompter().confirmDestructive(
            deleteQuestion("all sources of run " + currentRunId().trimmed(), whatSourcesHold(true)))) {
        return;
    }
    const QString error = deleteAllSources(runbase().database(), currentRunId());
    if (!error.isEmpty()) {
        showError(error);
    }
    reopenList();
    RefreshTypeCounts();
}

void SourcePage::changetypeClick(const QString& newType)
{
    if (!stackCursor->hasRow()) {
        return;
    }
    const QString oldType = currentSourceType();
    if (oldType != newType) {
        // The answer is not needed: declined, failed or done, the counts and the list are read
        // again below.
        ApplyTypeChange(oldType, newType);
    }
    RefreshTypeCounts();
    reopenList();
}

// The order matters: ask, post the pending edits, then update the row directly in the database.
// Edits posted after the update could put old values back into columns it has just set to 0. False
// means the type was not changed, be it by a refusal, a failed post or a database error.
bool SourcePage::ApplyTypeChange(const QString& oldType, const QString& newType)
{
    if (!prompter().confirm("Data values of the old source type which are not required for the new "
                            "source type will be lost.\t\t\n\nDo you wish to prooceed with this "
                            "change?")) {
        return false;
    }
    if (!postSource()) {
        return false;
    }
    const QString error = changeSourceType(runbase().database(),
                                           stackCursor->value("RUNSRCID").toInt(), oldType, newType);
    if (!error.isEmpty()) {
        showError(error);
        return false;
    }
    return true;
}

void SourcePage::btRemovalParametersClick()
{
    // A negative key means that no source with this id was found in the run.
    const int key = runbase().GetRunSrcId(currentRunId(), currentSourceId());
    if (key < 0) {
        prompter().message("Unable to locate Source: " + QString::number(key));
        return;
    }
    // Its Save reads the source row again: edits not posted would be lost.
    if (!postSource()) {
        return;
    }
    ParticleSizeDialog dialog(runbase(), key, *stackCursor, this);
    showModal(dialog);
}

void SourcePage::bbtimevarClick()
{
    if (ftimevar->currentText().isEmpty() || !stackCursor->hasRow()) {
        return;
    }
    // Posted first, because the editor works on the same cursor row and should start from what is
    // stored.
    postSource();
    EmissionFactorEditor editor(runbase(), *stackCursor, ftimevar->currentText(), this);
    showModal(editor);
}

void SourcePage::bbhourfileClick()
{
    const std::optional<QString> chosen = prompter().chooseExistingFile(
        "Please select the hourly file", pageHost()->state().projectDir, "Hourly Files (*.hfl)", "hfl");
    // A cancelled dialog becomes an empty path, which the first branch below reports, leaving the
    // stored file name as it was. The text worked out from an empty path is therefore never used.
    const QString path = chosen.value_or(QString());
    const StoredPath stored = hourlyFileText(pageHost()->state().projectDir, path);
    if (path.isEmpty()) {
        prompter().message("No file selected");
    } else if (!stored.problem.isEmpty()) {
        prompter().message(stored.problem, Prompter::Icon::Warning);
    } else if (runFields->write("HOUREMISFL", stored.text)) {
        pageHost()->postPendingEdits();
    }
    // Runs after each of the outcomes above: if the process's working folder is no longer the
    // project folder, it is set back. An empty project folder is left alone.
    if (QDir::currentPath() != pageHost()->state().projectDir && !pageHost()->state().projectDir.isEmpty()) {
        QDir::setCurrent(pageHost()->state().projectDir);
    }
}

// Built anew from the run's fields at each call, so it reflects the latest write. The last
// argument only says whether a file is named, not which one.
HourlySources SourcePage::hourlySources() const
{
    return HourlySources(runFields->value("INCHRLY"), runFields->value("HOUREMISSRC"),
                         !IsEmptyOrNull(runFields->value("HOUREMISFL").toString()));
}

void SourcePage::showHourly()
{
    fhourly->setEnabled(stackCursor->hasRow());
    // The row is tested first, so no source id is read when the list is empty; the box is then
    // disabled and unticked.
    fhourly->setChecked(stackCursor->hasRow() && hourlySources().takes(currentSourceId()));
}

// The run keeps which of its sources take the hourly file: this source's tick or untick
// leaves the others as they are.
void SourcePage::fhourlyClick(bool isChecked)
{
    if (stackCursor->hasRow()) {
        // The ids of the whole run go in, not just those the list shows, so the type filter cannot
        // change the outcome.
        const HourlySources::Stored stored = hourlySources().with(currentSourceId(), isChecked, runSourceIds());
        // The two fields come from one result and describe the choice together, so both are
        // written before the single post.
        runFields->write("INCHRLY", stored.inchrly);
        runFields->write("HOUREMISSRC", stored.listed);
        pageHost()->postPendingEdits();
    }
    // The box is set again from the stored fields, so it shows what the run holds and not merely
    // what was clicked.
    showHourly();
}

void SourcePage::bbvertsClick()
{
    if (currentSourceType() == "AREAPOLY") {
        const int key = runbase().GetRunSrcId(currentRunId(), currentSourceId().trimmed());
        PolygonVertexDialog dialog(runbase(), key, *stackCursor, this);
        // An empty NVERTS reads as 0.
        dialog.vertexCount = stackCursor->value("NVERTS").toInt();
        showModal(dialog);
    }
    // Runs for other types as well, and only once the dialog has closed, since a polygon's rate
    // per area depends on its vertices.
    femrateExit();
}

void SourcePage::ftimevarChange()
{
    // Factors are deleted only when the box is empty, a source is current and the cursor's QFLAG
    // is empty too.
    if (!ftimevar->currentText().isEmpty() || !stackCursor->hasRow()
        || !stackCursor->value("QFLAG").toString().isEmpty()) {
        return;
    }
    // Looked up before posting, so the deletion applies to the source that was current when the
    // box changed.
    const int key = runbase().GetRunSrcId(currentRunId(), currentSourceId());
    postSource();
    const QString error = deleteEmissionFactors(runbase().database(), key);
    if (!error.isEmpty()) {
        showError(error);
    }
}

// Only the text "COPY" selects a copy; any other mode counts as an import. The list reopens on
// success alone, so loops over many sources call copySource directly and reopen once at the end.
bool SourcePage::CopySource(const QString& targetRunId, const QString& sourceRunId,
                            const QString& newId, const QString& oldId, const QString& group,
                            const QString& mode)
{
    const QString error =
        copySource(runbase().database(), targetRunId, sourceRunId, newId, oldId, group,
                   mode == "COPY" ? SourceCopyMode::Copy : SourceCopyMode::Import);
    if (!error.isEmpty()) {
        showError(error);
        return false;
    }
    reopenList();
    return true;
}

// Attaches the plant base if it is not attached yet. Errors are shown here, but an unknown mode
// returns false without a message. The list is not reopened: that is left to the caller, which may
// be copying many sources.
bool SourcePage::CopyFromPlantBase(const QString& targetRunId, const QString& plantId,
                                   const QString& newId, const QString& oldId, const QString& mode)
{
    if (!runbase().IsPlantAttached() && !runbase().AttachPlant()) {
        prompter().message("Could not attach Plant Database");
        return false;
    }
    if (mode != "IMPORT" && mode != "UPDATE") {
        return false;
    }
    const QString error =
        copyFromPlantBase(runbase().database(), targetRunId, plantId, newId, oldId,
                          mode == "UPDATE" ? PlantCopyMode::Update : PlantCopyMode::Import);
    if (!error.isEmpty()) {
        showError(error);
        return false;
    }
    return true;
}

void SourcePage::impfromrunClick()
{
    const QStringList present = runSourceIds();
    // Emptied before browsing, so ids left from an earlier import cannot be copied when nothing is
    // picked.
    importSources.clear();
    pageHost()->browseRuns(importSources, importOrigin, this);
    const QString origin = importOrigin;
    // A run is not imported into itself: its ids are present already.
    if (origin == currentRunId()) {
        return;
    }
    {
        WaitCursor wait;
        // One transaction spares a disk sync per statement; each copy keeps its own savepoint.
        TransactionGuard all(runbase().database());
        for (const QString& id : importSources) {
            // Sources already in the run stay untouched: with STK1 and STK2 present, picking STK2
            // and STK3 copies STK3 only.
            if (holds(present, id)) {
                continue;
            }
            const QString error = copySource(runbase().database(), currentRunId(), origin, id, id,
                                             {}, SourceCopyMode::Import);
            if (!error.isEmpty()) {
                showError(error);
                prompter().message("Unable to Create a new Source record");
            }
        }
        // Reached even when some copies failed, so the successful ones are kept.
        all.commit();
    }
    importSources.clear();
    reopenList();
    RefreshTypeCounts();
}

void SourcePage::impfromplantClick()
{
    const QStringList present = runSourceIds();
    importSources.clear();
    {
        PlantSourcePicker browser(runbase(), this);
        showModal(browser);
        // When the picker names no origin, importOrigin keeps its earlier value, but importSources
        // is empty by then, so nothing gets copied.
        if (!browser.importOrigin().isEmpty()) {
            importOrigin = browser.importOrigin();
            importSources = browser.importSources();
        }
    }
    const QString origin = importOrigin;
    if (origin.isEmpty()
        || !prompter().confirm("Do you want to copy source data from the Plant Database?")) {
        return;
    }
    if (importSources.isEmpty()) {
        prompter().message("No sources were selected.");
    } else if (!runbase().IsPlantAttached() && !runbase().AttachPlant()) {
        prompter().message("Could not attach Plant Database");
    } else {
        WaitCursor wait;
        // The plant base is attached before this transaction begins, so the calls in the loop find
        // it ready.
        TransactionGuard all(runbase().database());
        for (const QString& id : importSources) {
            // Unlike the import from a run, an id already present is not skipped but updated from
            // the plant base.
            const bool isPresent = holds(present, id);
            if (!CopyFromPlantBase(currentRunId(), origin, id, id, isPresent ? "UPDATE" : "IMPORT")
                && !isPresent) {
                prompter().message("Unable to Create a new Source record");
            }
        }
        all.commit();
    }
    importSources.clear();
    reopenList();
    RefreshTypeCounts();
}

void SourcePage::ExporttoPlantBase1Click()
{
    const QString plantId = pageHost()->state().currentPlantId;
    if (plantId.trimmed().isEmpty()) {
        prompter().message("The run has no plant: its sources can only be exported to the run's "
                           "own plant.",
                           Prompter::Icon::Warning);
        return;
    }
    if (!prompter().confirm("Do you want to update source data in the Plant Database for "
                            + plantId + "?")) {
        return;
    }
    if (!runbase().IsPlantAttached() && !runbase().AttachPlant()) {
        prompter().message("Could not attach Plant Database");
        return;
    }
    // Declared outside the block, so the wait cursor is gone before a message is shown.
    PlantExport outcome;
    {
        WaitCursor wait;
        // The export reads the database, so edits still pending on the page have to be posted
        // first.
        postSource();
        outcome = exportToPlantBase(runbase().database(), currentRunId(), plantId);
    }
    if (!outcome.error.isEmpty()) {
        showError(outcome.error);
        return;
    }
    prompter().message("Tranferred " + QString::number(outcome.exported) + " sources to plant");
    reopenList();
}
