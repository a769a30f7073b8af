#pragma once
// The prompter of the running program: Qt's standard dialogs over the active window.

#include "prompter.h"

class QtPrompter : public Prompter
{
public:
    void message(const QString& text, Icon icon = Icon::Information) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question,
               std::optional<Answer> defaultAnswer = std::nullopt) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value) override;
    QStringList chooseFiles(const FileRequest& request) override;
};
