#include "prompter.h"

#include "scriptedprompter.h"

#include <QFileInfo>

namespace {

std::unique_ptr<Prompter>& installed()
{
    static std::unique_ptr<Prompter> current = std::make_unique<ScriptedPrompter>();
    return current;
}

} // namespace

std::optional<QString> Prompter::chooseFile(const FileRequest& request)
{
    const QStringList files = chooseFiles(request);
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return files.first();
}

Prompter& prompter()
{
    return *installed();
}

std::unique_ptr<Prompter> installPrompter(std::unique_ptr<Prompter> next)
{
    return std::exchange(installed(), std::move(next));
}

std::optional<QString> Prompter::chooseExistingFile(const QString& caption,
                                                    const QString& directory,
                                                    const QString& filter,
                                                    const QString& defaultSuffix)
{
    const std::optional<QString> chosen =
        chooseFile({FileMode::Open, caption, directory, filter, defaultSuffix});
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(*chosen).absoluteFilePath();
}
