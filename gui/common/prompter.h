#pragma once
// Every message box, confirmation, input box and file chooser of the program goes through
// the installed prompter, so core code can ask the user and tests can answer for them.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Prompter
{
public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class FileMode { Open, OpenMany, Save, Directory };

    struct FileRequest
    {
        FileMode mode = FileMode::Open;
        QString caption;
        QString directory;
        QString filter;        // Qt filter text, e.g. "Input files (*.inp);;All files (*)"
        QString defaultSuffix; // appended by a save chooser when the user types none
    };

    virtual ~Prompter() = default;

    virtual void message(const QString& text, Icon icon = Icon::Information) = 0;
    // defaultAnswer is the button Enter presses; none: the box's own choice (Yes, else Ok).
    virtual Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question,
                       std::optional<Answer> defaultAnswer = std::nullopt) = 0;
    // An input box; no value when the user cancels.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& value) = 0;
    // The chosen files or folder; empty when the user cancels.
    virtual QStringList chooseFiles(const FileRequest& request) = 0;

    bool confirm(const QString& text) { return ask(text, Buttons::YesNo) == Answer::Yes; }
    // A question before something stored is deleted, cleared, reset or overwritten: Enter
    // answers No, so only a deliberate Yes destroys anything.
    bool confirmDestructive(const QString& text)
    {
        return ask(text, Buttons::YesNo, Icon::Question, Answer::No) == Answer::Yes;
    }
    std::optional<QString> chooseFile(const FileRequest& request);
    // A file to open, chosen in directory, as an absolute path; none when the user cancels.
    std::optional<QString> chooseExistingFile(const QString& caption, const QString& directory,
                                              const QString& filter, const QString& defaultSuffix);
};

// The installed prompter. Until one is installed, a scripted one that answers Cancel.
Prompter& prompter();

// Installs a prompter and hands back the one it replaces.
std::unique_ptr<Prompter> installPrompter(std::unique_ptr<Prompter> next);
