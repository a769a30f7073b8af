#pragma once
// A prompter that answers from prepared answers and records every text it is shown.
// Tests install it; a prompt with no prepared answer is reported through onUnexpected
// and answered Cancel (or no value).

#include "prompter.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedPrompter : public Prompter
{
public:
    enum class Kind { Message, Question, Input, FileChoice };
    struct Shown
    {
        Kind kind;
        QString text;
        Icon icon = Icon::Information;
        std::optional<Answer> defaultAnswer = {}; // of a question
        QString filter = {};                      // of a file choice
    };

    void message(const QString& text, Icon icon = Icon::Information) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question,
               std::optional<Answer> defaultAnswer = std::nullopt) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value) override;
    QStringList chooseFiles(const FileRequest& request) override;

    void queueAnswer(Answer answer) { answers.push_back(answer); }
    void queueInput(std::optional<QString> value) { inputs.push_back(std::move(value)); }
    void queueFiles(QStringList files) { fileChoices.push_back(std::move(files)); }

    const std::vector<Shown>& shown() const { return shownPrompts; }
    QStringList texts() const;                // every text, in order
    QString lastText() const;
    // The default answer of the last question whose text begins with start; none when no
    // such question was asked, or it left the default to the box.
    std::optional<Answer> defaultAnswerOf(const QString& start) const;
    bool allAnswersUsed() const;
    void clear();

    // Called with the text of a prompt that found no prepared answer.
    std::function<void(const QString&)> onUnexpected;
    // Called with every prompt as it is shown, before it is answered: a test looks at what
    // the program holds while the user reads it.
    std::function<void(const Shown&)> onShown;

private:
    void unexpected(const QString& text);
    void show(Shown shown);

    std::vector<Shown> shownPrompts;
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<QStringList> fileChoices;
};
