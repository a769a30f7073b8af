#include "receptorpage_core.h"

#include "buildings/buildingpage_core.h"
#include "buildings/receptorfile.h"
#include "buildings/receptorgrids.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

namespace {

PageOutcome post(RunBase& runbase, const QString& column, const QString& value)
{
    QString error;
    if (!postRunValue(runbase, column, value, error)) {
        return {false, error};
    }
    return {true, {}};
}

QString runText(RunBase& runbase, const QString& column)
{
    return runbase.currentRun().value(column).toString();
}

PageOutcome copyFile(const QString& from, const QString& to)
{
    const WriteResult copied = copyReplacing(from, to);
    return {copied.ok, copied.error};
}

bool isSameFile(const QString& first, const QString& second)
{
    return QFileInfo(first).canonicalFilePath() == QFileInfo(second).canonicalFilePath();
}

bool isSameContent(const QString& first, const QString& second)
{
    QFile one(first);
    QFile other(second);
    return one.open(QIODevice::ReadOnly) && other.open(QIODevice::ReadOnly) && one.readAll() == other.readAll();
}

// The picked file as the project names it, or its own path when it lies elsewhere.
QString pickedText(const QString& projectDir, const QString& pickedPath)
{
    const QString relative = QDir(projectDir).relativeFilePath(pickedPath);
    return relative.startsWith("..") ? QDir::toNativeSeparators(pickedPath) : relative;
}

} // namespace

PageOutcome nameRunFile(RunBase& runbase, const QString& column, const QString& standardName,
                        const QString& shownText)
{
    if (!runText(runbase, column).isEmpty() && !shownText.isEmpty()) {
        return {true, {}};
    }
    return post(runbase, column, standardName);
}

PageOutcome copyToStandardName(const QString& projectDir, const QString& named,
                               const QString& standardName)
{
    const QString from = nativePath(projectDir, named);
    const QString to = nativePath(projectDir, standardName);
    if (named.isEmpty() || named == standardName || !QFileInfo(from).isFile()
        || isSameFile(from, to)) {
        return {true, {}};
    }
    return copyFile(from, to);
}

PageOutcome selectBoundaryFile(RunBase& runbase, const QString& projectDir,
                               const QString& runId, const QString& pickedPath)
{
    const QString target = receptorFileName(ReceptorKind::Boundary, runId);
    const QString path = nativePath(projectDir, target);
    if (!isSameFile(pickedPath, path)) {
        // The run's boundary may be one drawn by hand: it goes only when the user says so.
        if (QFileInfo(pickedPath).isFile() && QFileInfo::exists(path) && !isSameContent(pickedPath, path)
            && !prompter().confirmDestructive("A boundary file for this run exists: " + shownPath(target)
                                              + ". Do you want to overwrite it?\nYes copies "
                                              + pickedText(projectDir, pickedPath)
                                              + " over it; No keeps it, and the run's boundary as it is.")) {
            return {false, {}};
        }
        if (const PageOutcome copied = copyFile(pickedPath, path);
            !copied.done) {
            return copied;
        }
    }
    return post(runbase, "BOUNDFIL", target);
}

PageOutcome selectIncludeFile(RunBase& runbase, const QString& projectDir,
                              const QString& pickedPath)
{
    const QFileInfo picked(pickedPath);
    const bool inRec = isSameFile(picked.absolutePath(), QDir(projectDir).filePath("rec"));
    return post(runbase, "INCLUDE", inRec ? "rec\\" + picked.fileName() : picked.absoluteFilePath());
}

QString includeFileProblem(const QString& projectDir, const QString& include,
                           const QString& shownText)
{
    if (include.isEmpty() || shownText.isEmpty()) {
        return "No include file has been selected!";
    }
    if (!QFileInfo(nativePath(projectDir, include)).isFile()) {
        return "Specified file does not exist";
    }
    return {};
}

PageOutcome unlockGrid(RunBase& runbase, const QString& nameColumn, const QString& shownText)
{
    const QString stored = runText(runbase, nameColumn);
    if (stored.isEmpty() && shownText.isEmpty()) {
        return {false, "You must first provide a name for the grid!"};
    }
    if (IsEmptyOrNull(stored) && !shownText.isEmpty()) {
        if (const QString problem = gridNameProblem(shownText); !problem.isEmpty()) {
            return {false, problem};
        }
        return post(runbase, nameColumn, shownText);
    }
    return {true, {}};
}
