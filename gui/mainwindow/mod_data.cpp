/*
 * Brings an opened run base to the schema version the program expects, loads its run table into an
 * editable model and answers questions about a single run row. Results go into the caller's
 * MainState or come back as return values. Edits wait in the models until postPendingEdits submits
 * them, which applyWindDefaults does itself after filling a row.
 */
#include "mod_data.h"

#include "mod_core.h"

#include "common/prompter.h"
#include "projectdb/cobase.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

namespace {

// The date a run that never ran successfully carries.
const QDateTime kNeverRun(QDate(2010, 1, 1), QTime(0, 0));

// Accepts both stored forms: the number 40179.5 becomes 2010-01-01 12:00, and the text "2015-03-04
// 10:20:00" gets a T for its space so that it parses as an ISO date.
QDateTime storedDateTime(const QVariant& value)
{
    bool isNumber = false;
    const double days = value.toDouble(&isNumber);
    if (isNumber) {
        // A date-time stored as days since 1899-12-30.
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(days * 86400000.0));
    }
    QString text = value.toString().trimmed();
    text.replace(' ', 'T');
    return QDateTime::fromString(text, Qt::ISODate);
}

bool hasSuccessfulRun(const QSqlRecord& run)
{
    const QVariant stored = run.value("LastSuccessfulRun");
    if (stored.isNull() || stored.toString().trimmed().isEmpty()) {
        return false;
    }
    // Strictly later: a run stamped exactly 2010-01-01 00:00 counts as never run.
    return storedDateTime(stored) > kNeverRun;
}

} // namespace

bool settleSchemaVersion(TRunbase& runbase, MainState& state)
{
    if (!runbase.TableExists("AER", "infodb")) {
        return true;
    }
    QSqlQuery look(runbase.database());
    if (!look.exec("Select ModBaseVersion from infodb")) {
        prompter().message("Database version could not be verified.", Prompter::Icon::Error);
        return false;
    }
    QList<int> versions;
    while (look.next()) {
        versions << look.value(0).toInt();
    }
    // Ends the read before the same table is changed below.
    look.finish();
    if (versions.size() == 1) {
        state.modBaseVersion = versions.first();
        // The order matters: cotab is upgraded first, and the stored number is raised only if that
        // succeeded, so an old number left in place makes the next call try again.
        if (state.modBaseVersion < kRequiredSchemaVersion
            && runbase.UpgradeCotab(kRequiredSchemaVersion)) {
            runbase.ExecuteSQL("Update infodb set ModBaseVersion = 4");
        }
        return true;
    }
    // Several rows are all deleted, then share the insert below with a table that was empty.
    if (versions.size() > 1) {
        QSqlQuery command(runbase.database());
        if (!command.exec("delete from infodb")) {
            prompter().message("Could not update Version Info.", Prompter::Icon::Error);
            return false;
        }
    }
    runbase.ExecuteSQL("insert into infodb ([ModBaseVersion]) values (4)");
    return true;
}

std::unique_ptr<QSqlTableModel> openRunTable(TRunbase& runbase)
{
    auto runTable = std::make_unique<QSqlTableModel>(nullptr, runbase.database());
    runTable->setTable("cotab");
    runTable->setEditStrategy(QSqlTableModel::OnManualSubmit);
    if (!runTable->select()) {
        return nullptr;
    }
    // The model may load rows in blocks, and rowCount covers only loaded ones, so everything is
    // fetched before callers search by row.
    while (runTable->canFetchMore()) {
        runTable->fetchMore();
    }
    return runTable;
}

void takeRun(MainState& state, const QSqlRecord& run)
{
    // Must come before currentRunId is overwritten.
    state.previousRunId = state.currentRunId;
    state.currentRunId = run.value("RUNID").toString();
    state.Frunfile = run.value("RUNFILE").toString();
    state.currentPlantId = run.value("PLANT").toString();
}

bool isMultiPollutant(const QSqlRecord& run)
{
    const QString pollutant = run.value("POLLUTID").toString();
    return pollutant == "MULTI" || pollutant == "MULTIU";
}

bool isMultiBaseRun(const QSqlRecord& run)
{
    const QString pollutant = run.value("POLLUTID").toString();
    return (pollutant == "MULTI" && hasSuccessfulRun(run)) || pollutant == "MULTIU";
}

// Null entries are skipped. The first failure stops the loop: views before it stay posted, later
// ones are not tried.
bool postPendingEdits(std::initializer_list<QSqlTableModel*> views)
{
    for (QSqlTableModel* view : views) {
        if (view && view->isDirty() && !view->submitAll()) {
            prompter().message(view->lastError().text(), Prompter::Icon::Error);
            return false;
        }
    }
    return true;
}

bool applyWindDefaults(QSqlTableModel& runTable, int row)
{
    const QSqlRecord run = runTable.record(row);
    // Only WINDCAT1 decides; when it is empty, values in the other four are replaced too.
    if (!run.value("WINDCAT1").isNull() && !run.value("WINDCAT1").toString().isEmpty()) {
        return true;
    }
    const double kCategories[] = {1.54, 3.09, 5.14, 8.23, 10.8};
    for (int i = 0; i < 5; ++i) {
        runTable.setData(runTable.index(row, runTable.fieldIndex(QString("WINDCAT%1").arg(i + 1))),
                         kCategories[i]);
    }
    return postPendingEdits({&runTable});
}
