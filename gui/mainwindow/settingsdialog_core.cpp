/*
 * Moves the preferences between a WorkingState and the strings of a form, and words the texts
 * about the processor count and the model programs' folder. currentPreferences copies the state
 * out. savePreferenceEdits checks the count first, lets applyEdits put the changes into the state
 * and the IniFile, and saves the file once at the end. modelFolderReport changes nothing, so it
 * can be asked about a folder that is still being typed.
 */
#include "settingsdialog_core.h"

#include "projectdb/fieldrules.h"

#include "appstate/inifile.h"
#include "appstate/workingstate.h"

#include "runs/modelprograms.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPreferences = "PREFERENCES";

// A value typed into the dialog replaces the member (and its key) only when it is not
// empty and differs.
void applyText(QString& member, const QString& typed, IniFile& file, const QString& key)
{
    if (!typed.isEmpty() && typed != member) {
        member = typed;
        file.writeString(kPreferences, key, typed);
    }
}

void applyEdits(WorkingState& state, IniFile& file, const PreferenceEdits& edits)
{
    applyText(state.databaseDir, edits.databaseDir, file, "DFLTDATABASEDIR");
    applyText(state.runBaseRoot, edits.runBaseRoot, file, "DFLTRUNBASEROOT");
    applyText(state.defaultModelVersion, edits.modelVersion, file, "DFLTMODELVERSION");
    applyText(state.eisDatabaseDir, edits.eisDatabaseDir, file, "EISDBDIR");
    // Compared as text: with 4 in the state, "4" is left alone while "8" is stored and written as
    // the number 8.
    if (!edits.maxProcessors.isEmpty() && edits.maxProcessors != QString::number(state.maxProcessors)) {
        state.maxProcessors = edits.maxProcessors.toInt();
        file.writeInteger(kPreferences, "MAXPROCESSORS", state.maxProcessors);
    }
    // Written on each save, changed or not: a check box has no empty state that could mean "leave
    // as it is".
    state.surferAvailable = edits.surferAvailable ? "YES" : "NO";
    file.writeString(kPreferences, "SURFER_AVAILABLE", state.surferAvailable);
    // Trimmed first, so that blanks alone count as empty. Empty is a real choice here, which is
    // why applyText, which skips it, is not used.
    const QString modelFolder = edits.modelProgramDir.trimmed();
    if (modelFolder != state.modelProgramDir) {
        state.modelProgramDir = modelFolder;
        file.writeString(kPreferences, kModelProgramDirKey, modelFolder);
    }
}

} // namespace

PreferenceEdits currentPreferences(const WorkingState& state)
{
    // Filled by position: the order must follow the fields of PreferenceEdits, since swapped
    // strings would still compile.
    return {state.databaseDir,    state.runBaseRoot,
            state.defaultModelVersion, state.eisDatabaseDir,
            QString::number(state.maxProcessors), state.surferAvailable == "YES",
            state.modelProgramDir};
}

QString modelFolderReport(const WorkingState& state, const QString& typedFolder, const QString& currentModel)
{
    // modelProgramFolder takes a whole state, so the typed folder goes into a copy.
    WorkingState typed = state;
    typed.modelProgramDir = typedFolder.trimmed();
    const QString folder = modelProgramFolder(typed);
    QString report = typed.modelProgramDir.isEmpty()
        ? "Brevolan looks for the model programs in its program folder " + QDir::toNativeSeparators(folder)
        : "Brevolan looks for the model programs in " + QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir()) {
        return report + ", which does not exist.";
    }
    report += ":\n" + modelProgramSummary(folder, state.defaultModelVersion).join('\n');
    if (currentModel.isEmpty()) {
        return report;
    }
    return report + "\nThe current run: " + aermodProgramNote(folder, currentModel);
}

QString processorCountRefusal(const QString& typed)
{
    return ruledInput("settings.MAXPROCESSORS", typed).error;
}

QString savePreferenceEdits(WorkingState& state, IniFile& file, const PreferenceEdits& edits)
{
    if (const QString refusal = processorCountRefusal(edits.maxProcessors); !refusal.isEmpty()) {
        return "Maximum Number of Processors to Use: " + refusal;
    }
    applyEdits(state, file, edits);
    return file.save() ? QString() : file.error();
}
