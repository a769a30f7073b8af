/*
 * Carries preferences between MainState and the texts of a dialog, and on to the ini file.
 * currentPreferences fills the edits from the state; savePreferenceEdits takes changed edits into
 * the state and the file object, then saves that file once.
 */
#include "Settings_core.h"

#include "inifile.h"
#include "mod_core.h"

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

bool applyEdits(MainState& state, IniFile& file, const PreferenceEdits& edits)
{
    applyText(state.databaseDir, edits.databaseDir, file, "DFLTDATABASEDIR");
    applyText(state.runBaseRoot, edits.runBaseRoot, file, "DFLTRUNBASEROOT");
    applyText(state.defaultModelVersion, edits.modelVersion, file, "DFLTMODELVERSION");
    applyText(state.eisDatabaseDir, edits.eisDatabaseDir, file, "EISDBDIR");
    // Compared as text: with 8 stored, "8" is skipped, while "08" differs, is parsed and stores 8
    // again. An empty entry keeps the old count.
    if (!edits.maxProcessors.isEmpty() && edits.maxProcessors != QString::number(state.maxProcessors)) {
        bool isNumber = false;
        const int count = edits.maxProcessors.toInt(&isNumber);
        // A text such as "4x", or a number too large for int, ends the work here: the four texts
        // above are already taken, the Surfer choice below is not.
        if (!isNumber) {
            return false;
        }
        state.maxProcessors = count;
        file.writeInteger(kPreferences, "MAXPROCESSORS", count);
    }
    state.surferAvailable = edits.surferAvailable ? "YES" : "NO";
    file.writeString(kPreferences, "SURFER_AVAILABLE", state.surferAvailable);
    return true;
}

} // namespace

PreferenceEdits currentPreferences(const MainState& state)
{
    // The values go by position, so their order must match the members of PreferenceEdits. Only
    // the exact text "YES" ticks the Surfer choice.
    return {state.databaseDir,    state.runBaseRoot,
            state.defaultModelVersion, state.eisDatabaseDir,
            QString::number(state.maxProcessors), state.surferAvailable == "YES"};
}

bool savePreferenceEdits(MainState& state, IniFile& file, const PreferenceEdits& edits)
{
    const bool applied = applyEdits(state, file, edits);
    // Saved even when the count was refused, so that the texts accepted before it reach the file;
    // the result is true only if both steps succeeded.
    const bool saved = file.save();
    return applied && saved;
}
