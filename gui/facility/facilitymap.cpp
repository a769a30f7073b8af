/*
 * Makes a plant's KML file from a template and opens it in a map program. OpenFacilityMap drives
 * the steps: an existing file is opened at once; otherwise the position is found in the plant base
 * or asked for, stored, written into the template's lines and then opened. The plant id and
 * position travel in the shared WorkingState, which findPosition changes, so later steps must read
 * them from there. Failures are told to the user where they occur, except a program that fails to
 * start, which is left to the returned code.
 */
#include "facilitymap.h"

#include "facilitylocationdialog_core.h"
#include "plantlist.h"

#include "appstate/inifile.h"
#include "appstate/workingstate.h"
#include "common/controltext.h"
#include "common/launchprogram.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The element from its opening tag to its closing tag, replaced by the new one.
QString replaceElement(const QString& line, const QString& tag, const QString& content)
{
    const QString open = "<" + tag + ">";
    const QString close = "</" + tag + ">";
    const qsizetype start = line.indexOf(open);
    // Without an opening tag, start is -1 and the search begins at the last character, where no
    // closing tag fits; a missing tag of either kind thus gives -1 and the line stays as it was.
    // Both tags have to be on the same line.
    const qsizetype end = line.indexOf(close, start);
    if (end < 0) {
        return line;
    }
    QString result = line;
    // Text around the element, such as its indentation, is kept: "  <latitude>0</latitude>" with
    // the content 40.5 becomes "  <latitude>40.5</latitude>".
    return result.replace(line.mid(start, end + close.size() - start), open + content + close);
}

// The plant's stored position, read into the state; whether the plant is in the plant base.
bool readStoredPosition(RunBase& runbase, WorkingState& state)
{
    if (!ensurePlantAttached(runbase)) {
        return false;
    }
    QSqlQuery query(runbase.database());
    QString error;
    // A failed query and an unknown plant give the same answer, and neither shows a message.
    if (!runBound(query, "SELECT lat, long FROM plant.plant WHERE ID = ?", {state.currentPlantId}, error)
        || !query.next()) {
        return false;
    }
    // A NULL column becomes an empty string, which findPosition takes as a position still to be
    // asked for.
    state.currentPlantLat = query.value(0).toString();
    state.currentPlantLong = query.value(1).toString();
    return true;
}

// The plant and its position, from the plant base or the location dialog; false when the
// dialog was cancelled.
bool findPosition(RunBase& runbase, WorkingState& state, const FacilityMapHooks& hooks)
{
    // Cleared first so that the position of a plant shown earlier cannot be taken for this one's.
    state.currentPlantLat.clear();
    state.currentPlantLong.clear();
    QString preset;
    if (!state.currentPlantId.isEmpty()) {
        if (!readStoredPosition(runbase, state)) {
            // An id that could not be read from the base is dropped, so the dialog opens empty; an
            // id that is there but lacks a coordinate is kept as the preset instead.
            state.currentPlantId.clear();
        } else if (!state.currentPlantLat.isEmpty() && !state.currentPlantLong.isEmpty()) {
            return true;
        } else {
            preset = state.currentPlantId;
        }
    }
    const std::optional<PlantLocation> location = hooks.askLocation(preset);
    if (!location) {
        return false;
    }
    // The user may have confirmed another plant than the preset one, so the id is taken over along
    // with the position.
    state.currentPlantId = location->id;
    state.currentPlantLat = location->latitude;
    state.currentPlantLong = location->longitude;
    return true;
}

// Writes the state's position to the plant's row. A position just read from the base is written
// back unchanged, and an id that matches no row still counts as success, since only a failed
// statement gives false.
bool storePosition(RunBase& runbase, const WorkingState& state)
{
    QSqlQuery query(runbase.database());
    QString error;
    if (runBound(query, "UPDATE plant.plant SET lat = ?, long = ? WHERE ID = ?",
                  {state.currentPlantLat, state.currentPlantLong, state.currentPlantId}, error)) {
        return true;
    }
    prompter().message("Unable to update Plant Database - error " + error, Prompter::Icon::Error);
    return false;
}

// The plant's name in the plant base; empty when it has none.
QString storedPlantName(RunBase& runbase, const QString& plantId)
{
    QSqlQuery query(runbase.database());
    QString error;
    // A failed query also gives an empty name, and plantKmlLines then leaves the template's
    // placemark name in place.
    return runBound(query, "SELECT name FROM plant.plant WHERE ID = ?", {plantId}, error) && query.next()
        ? query.value(0).toString()
        : QString();
}

// Reads the template from the program folder, fills it in and writes the result to kmlPath. False
// means that a message was already shown.
bool writePlantKml(RunBase& runbase, const WorkingState& state, const QString& kmlPath)
{
    const QString templatePath = QDir(state.programDir).filePath("plant.kml");
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter().message("Cannot read " + templatePath + ": " + file.errorString(), Prompter::Icon::Error);
        return false;
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Splitting at '\n' leaves a '\r' on lines that end in CRLF. It is removed here because the
    // lines are joined with CRLF below and would otherwise carry it twice.
    for (QString& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    // A file that ends with a line break yields one empty piece after it: "a\nb\n" splits into
    // "a", "b" and "". Dropping that piece keeps the output from gaining a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    lines = plantKmlLines(lines, state.currentPlantId, storedPlantName(runbase, state.currentPlantId),
                          state.currentPlantLat, state.currentPlantLong);
    const WriteResult written = writeTextFile(kmlPath, (lines.join("\r\n") + "\r\n").toUtf8());
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
    }
    return written.ok;
}

int startGoogleEarth(const WorkingState& state, const QString& kmlPath, const FacilityMapHooks& hooks)
{
    // Only a text from openMapFile counts as a failed start. It is also empty when the user
    // declined the desktop's program or none was found, so those cases return kFacilityMapShown.
    return openMapFile(state, kmlPath, hooks.openWithDesktop).isEmpty() ? kFacilityMapShown : kMapStartFailed;
}

} // namespace

int OpenFacilityMap(RunBase& runbase, WorkingState& state, const FacilityMapHooks& hooks)
{
    // Checked before the id becomes part of a path. An empty id passes, and the dialog then asks
    // for the plant.
    if (const QString problem = plantFileProblem(state.currentPlantId); !problem.isEmpty()) {
        prompter().message(problem);
        return kFacilityMapNotMade;
    }
    // The state is captured by reference and the path built at each call, because findPosition may
    // change the plant id between the calls.
    const auto kmlPathOf = [&state] { return QDir(state.projectDir).filePath(state.currentPlantId + ".kml"); };
    // An existing file is opened as it stands, without a look at the plant base; a position
    // changed there later does not appear until the file is gone.
    if (!state.currentPlantId.isEmpty() && QFileInfo::exists(kmlPathOf())) {
        return startGoogleEarth(state, kmlPathOf(), hooks);
    }
    if (!findPosition(runbase, state, hooks)) {
        return kFacilityMapNotMade;
    }
    // The position is stored before the file is written, so it stays in the base even when a later
    // step fails.
    if (!storePosition(runbase, state)) {
        return kPlantNotUpdated;
    }
    if (!QFileInfo(state.settingsDir).isDir()) {
        prompter().message("Missing System component. Please contact Wendlock.");
        return kSettingsFolderMissing;
    }
    if (!writePlantKml(runbase, state, kmlPathOf())) {
        return kFacilityMapNotMade;
    }
    return startGoogleEarth(state, kmlPathOf(), hooks);
}

QStringList plantKmlLines(const QStringList& templateLines, const QString& plantId, const QString& plantName,
                          const QString& latitude, const QString& longitude)
{
    QStringList lines;
    lines.reserve(templateLines.size());
    for (const QString& read : templateLines) {
        QString line = read;
        // Each test and each replacement starts from the line as read, so a later match discards
        // an earlier one. The template therefore needs these elements on separate lines, each
        // opened and closed on its own line.
        if (read.contains("<name>plant.kml</name>")) {
            line = QString(read).replace("plant.kml", (plantId + ".kml").toHtmlEscaped());
        }
        if (read.contains("<name>Facility</name>") && !plantName.trimmed().isEmpty()) {
            // Escaping keeps the XML well formed: a plant called "A & B" is written as "A &amp;
            // B".
            line = replaceElement(read, "name", plantName.trimmed().toHtmlEscaped());
        }
        if (read.contains("<longitude>")) {
            line = replaceElement(read, "longitude", longitude);
        }
        if (read.contains("<latitude>")) {
            line = replaceElement(read, "latitude", latitude);
        }
        if (read.contains("<coordinates>")) {
            // KML puts longitude before latitude, with the altitude last: latitude 40.2 and
            // longitude -75.5 give "-75.5,40.2,0".
            line = replaceElement(read, "coordinates", longitude + "," + latitude + ",0");
        }
        lines << line;
    }
    return lines;
}

QString openMapFile(const WorkingState& state, const QString& kmlPath,
                    const std::function<bool(const QString&)>& openWithDesktop)
{
    const QString program = googleEarthProgram(state);
    if (!program.isEmpty()) {
        return LaunchProgram(program, {kmlPath}, state.projectDir);
    }
    // Without Google Earth the file is still the result: the user learns where it is and
    // may open it with whatever the desktop has for KML.
    const QString shown = QDir::toNativeSeparators(kmlPath);
    // The desktop's program is started only after the user agrees, and the warning follows only
    // when that start fails.
    if (prompter().confirm("The map was written to " + shown + ".\n\nGoogle Earth was not found (google-earth-pro "
                           "on the PATH, or the program GOOGLEEARTH names in the PREFERENCES of Brevolan.INI). "
                           "Do you want to open the map with the desktop's default program for KML files?")
        && !openWithDesktop(kmlPath)) {
        prompter().message("The desktop has no default program for KML files. Open " + shown
                               + " in a map viewer that reads KML (Google Earth, Marble or QGIS).",
                           Prompter::Icon::Warning);
    }
    return {};
}

QString googleEarthProgram(const WorkingState& state)
{
    IniFile settings;
    if (settings.load(settingsFilePath(state))) {
        // A program named in the settings wins over the PATH and is returned without a check that
        // it exists; a blank entry counts as none.
        const QString configured = settings.readString("PREFERENCES", "GOOGLEEARTH", {}).trimmed();
        if (!configured.isEmpty()) {
            return configured;
        }
    }
    return QStandardPaths::findExecutable("google-earth-pro");
}

QString plantFileProblem(const QString& plantId)
{
    static const QString kForbidden = "/\\:*?\"<>|";
    const bool hasForbidden = std::any_of(plantId.begin(), plantId.end(), [](QChar c) {
        return kForbidden.contains(c) || isControlCharacter(c);
    });
    // "." and ".." contain no forbidden character but name folders, so they are refused
    // separately.
    if (hasForbidden || plantId == "." || plantId == "..") {
        return "The Plant ID " + plantId + " cannot name a file: it may not hold / \\ : * ? \" < > |";
    }
    return {};
}
