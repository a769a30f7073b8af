/*
 * Settles the version row of a run base while it is being opened, and supplies small helpers for
 * the caption and the current run. The version step runs after the run base is verified and before
 * its run table is opened, and false from it stops the opening. The helpers share no state and
 * work only on their arguments.
 */
#include "mainwindow_data.h"

#include "appstate/workingstate.h"

#include "common/prompter.h"
#include "projectdb/runbase.h"
#include "projectdb/pendingedits.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

bool settleSchemaVersion(RunBase& runbase, WorkingState& state)
{
    // A run base without infodb has no version to settle, which counts as success.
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
    // The rows are already copied, so the read is ended before the same table is changed.
    look.finish();
    if (versions.size() == 1) {
        state.modBaseVersion = versions.first();
        // A row holding 3 becomes 4 only if UpgradeCotab succeeds; otherwise it stays 3 and the
        // opening still goes on.
        if (state.modBaseVersion < kRequiredSchemaVersion
            && runbase.UpgradeCotab(kRequiredSchemaVersion)) {
            runbase.ExecuteSQL("Update infodb set ModBaseVersion = 4");
        }
        return true;
    }
    if (versions.size() > 1) {
        QSqlQuery command(runbase.database());
        if (!command.exec("delete from infodb")) {
            prompter().message("Could not update Version Info.", Prompter::Icon::Error);
            return false;
        }
    }
    // Reached with no row left: infodb was empty, or its several rows were just deleted.
    runbase.ExecuteSQL("insert into infodb ([ModBaseVersion]) values (4)");
    return true;
}

QString captionWithProject(const QString& caption, const QString& projectDir)
{
    const int at = caption.indexOf("Runbase Connected:");
    if (at >= 0) {
        // Keeps the words and the two blanks after them.
        return caption.left(at + 20) + projectDir;
    }
    return caption + "     Runbase Connected:  " + projectDir;
}

bool isMultiPollutant(const QSqlRecord& run)
{
    const QString pollutant = run.value("POLLUTID").toString();
    return pollutant == "MULTI" || pollutant == "MULTIU";
}

bool applyWindDefaults(QSqlTableModel& runTable, int row)
{
    const QSqlRecord run = runTable.record(row);
    // WINDCAT1 alone decides: once it has a value, the other four are left as they are.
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
