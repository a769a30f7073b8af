#include "multibaserun.h"

#include "common/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "<place>: <text>", or the text alone where no place is given.
QString placed(const QString& place, const QString& text)
{
    return place.isEmpty() ? text : place + ": " + text;
}

QString tooLongRefusal(const QString& fullPath)
{
    if (fullPath.size() <= kMaxBaseRunPathLength) {
        return {};
    }
    return "The path you selected with the name of the base run file is greater than 80 characters.  \t\t\tPlease choose another path with fewer characters.\n\nHint: Create and then choose a folder \t\t\tin the root drive - i.e. C:\\BaseRunFiles.\n\nSelected path with file name is "
        + QString::number(fullPath.size()) + " characters: " + fullPath;
}

QString folderRefusal(const QString& folder, const QString& fullPath)
{
    if (const QString refusal = tooLongRefusal(fullPath); !refusal.isEmpty()) {
        return refusal;
    }
    if (!folder.trimmed().isEmpty() && QDir(folder).exists()) {
        return {};
    }
    return "Please enter a valid Base Run Path in order to proceed, or deselect MULTI from the \t\t\t\tPOLLUTANT ID field.\n\nCurrent Base Run Path is: "
        + folder;
}

QString inFolder(const QString& folder, const QString& runFile)
{
    const bool endsWithSeparator = folder.endsWith('/') || folder.endsWith('\\');
    return folder + (endsWithSeparator ? "" : "/") + baseRunFileName(runFile);
}

// What a stored BASEFILE becomes and why it cannot, for a path typed.
struct TypedPath
{
    QString path;
    QString refusal;
};

TypedPath typedPath(const QString& text, const QString& runFile)
{
    if (text.trimmed().isEmpty()) {
        return {{}, "You need to specify a path for the Base Run!"};
    }
    // A text naming the base-run file: the folder is the user's, the length still has to fit
    // the control files.
    if (text.contains(baseRunFileName(runFile))) {
        return {text, tooLongRefusal(text)};
    }
    const QString fullPath = inFolder(text, runFile);
    return {fullPath, folderRefusal(text, fullPath)};
}

std::optional<QString> shown(const TypedPath& typed, const QString& place)
{
    if (typed.refusal.isEmpty()) {
        return typed.path;
    }
    prompter().message(placed(place, typed.refusal), Prompter::Icon::Warning);
    return std::nullopt;
}

} // namespace

bool isMultiRun(const QString& storedPollutant, const QString& pollutantText)
{
    for (const QString& text : {storedPollutant, pollutantText}) {
        if (text == "MULTI" || text == "MULTIU") {
            return true;
        }
    }
    return false;
}

QString baseRunFileName(const QString& runFile)
{
    QString name = runFile;
    name.replace('\\', '/');
    return QFileInfo(name).completeBaseName() + ".nc1";
}

bool ValidateBaseRunPath(const QString& folder, const QString& fullPath, const QString& place)
{
    return shown({fullPath, folderRefusal(folder, fullPath)}, place).has_value();
}

QString baseRunPathRefusal(const QString& text, const QString& runFile)
{
    return typedPath(text, runFile).refusal;
}

std::optional<QString> typedBaseRunPath(const QString& text, const QString& runFile, const QString& place)
{
    return shown(typedPath(text, runFile), place);
}

std::optional<QString> chosenBaseRunPath(const QString& folder, const QString& runFile, const QString& place)
{
    const QString fullPath = inFolder(folder, runFile);
    return shown({fullPath, folderRefusal(folder, fullPath)}, place);
}
