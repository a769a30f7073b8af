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

bool isTooLongForControlFiles(const QString& fullPath, const QString& place)
{
    if (fullPath.size() <= kMaxBaseRunPathLength) {
        return false;
    }
    prompter().message(placed(place,
        "The path you selected with the name of the base run file is greater than 80 characters.  \t\t\tPlease choose another path with fewer characters.\n\nHint: Create and then choose a folder \t\t\tin the root drive - i.e. C:\\BaseRunFiles.\n\nSelected path with file name is "
            + QString::number(fullPath.size()) + " characters: " + fullPath),
        Prompter::Icon::Warning);
    return true;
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
    if (isTooLongForControlFiles(fullPath, place)) {
        return false;
    }
    if (!folder.trimmed().isEmpty() && QDir(folder).exists()) {
        return true;
    }
    prompter().message(placed(place, "Please enter a valid Base Run Path in order to proceed, or deselect MULTI from the \t\t\t\tPOLLUTANT ID field.\n\nCurrent Base Run Path is: " + folder),
                       Prompter::Icon::Warning);
    return false;
}

std::optional<QString> typedBaseRunPath(const QString& text, const QString& runFile, const QString& place)
{
    if (text.trimmed().isEmpty()) {
        prompter().message(placed(place, "You need to specify a path for the Base Run!"), Prompter::Icon::Warning);
        return std::nullopt;
    }
    const QString fileName = baseRunFileName(runFile);
    if (text.contains(fileName)) {
        // The folder is the user's; the length still has to fit the control files.
        return isTooLongForControlFiles(text, place) ? std::nullopt : std::optional<QString>(text);
    }
    return chosenBaseRunPath(text, runFile, place);
}

std::optional<QString> chosenBaseRunPath(const QString& folder, const QString& runFile, const QString& place)
{
    const bool endsWithSeparator = folder.endsWith('/') || folder.endsWith('\\');
    const QString fullPath = folder + (endsWithSeparator ? "" : "/") + baseRunFileName(runFile);
    return ValidateBaseRunPath(folder, fullPath, place) ? std::optional<QString>(fullPath) : std::nullopt;
}
