/*
 * Each prompt is recorded by show before its reply is looked up, so an onShown callback can still
 * queue the reply to the very prompt it is told of. Questions, inputs and file choices each have
 * their own queue, served first in, first out; messages take nothing from them. An empty queue
 * goes through unexpected and yields Cancel, no value or an empty list. clear empties the record
 * and the queues but leaves both callbacks set.
 */
#include "scriptedprompter.h"

void ScriptedPrompter::show(Shown shown)
{
    shownPrompts.push_back(shown);
    // A copy: the callback may show more, which moves the recorded prompts.
    if (onShown) {
        onShown(shown);
    }
}

void ScriptedPrompter::message(const QString& text, Icon icon)
{
    show({Kind::Message, text, icon});
}

// The buttons are ignored: a queued answer is returned even when the prompt does not offer it.
Prompter::Answer ScriptedPrompter::ask(const QString& text, Buttons, Icon icon,
                                       std::optional<Answer> defaultAnswer)
{
    show({Kind::Question, text, icon, defaultAnswer});
    if (answers.empty()) {
        unexpected(text);
        return Answer::Cancel;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompter::input(const QString& caption, const QString& prompt,
                                               const QString&)
{
    // Caption "Name" and prompt "New name" are recorded as "Name: New name", the text that texts()
    // and lastText() give back.
    const QString text = caption.isEmpty() ? prompt : caption + ": " + prompt;
    show({Kind::Input, text, Icon::Question});
    if (inputs.empty()) {
        unexpected(text);
        return std::nullopt;
    }
    // A queued nullopt plays a cancelled input and is not reported as unexpected.
    const std::optional<QString> value = inputs.front();
    inputs.pop_front();
    return value;
}

QStringList ScriptedPrompter::chooseFiles(const FileRequest& request)
{
    show({Kind::FileChoice, request.caption, Icon::Question, {}, request.filter});
    if (fileChoices.empty()) {
        unexpected(request.caption);
        return {};
    }
    QStringList files = std::move(fileChoices.front());
    fileChoices.pop_front();
    return files;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList all;
    for (const Shown& prompt : shownPrompts) {
        all << prompt.text;
    }
    return all;
}

QString ScriptedPrompter::lastText() const
{
    return shownPrompts.empty() ? QString() : shownPrompts.back().text;
}

std::optional<Prompter::Answer> ScriptedPrompter::defaultAnswerOf(const QString& start) const
{
    // Newest first: a question asked twice gives its latest default, and a match without one ends
    // the search.
    for (auto shown = shownPrompts.rbegin(); shown != shownPrompts.rend(); ++shown) {
        if (shown->kind == Kind::Question && shown->text.startsWith(start)) {
            return shown->defaultAnswer;
        }
    }
    return std::nullopt;
}

bool ScriptedPrompter::allAnswersUsed() const
{
    return answers.empty() && inputs.empty() && fileChoices.empty();
}

void ScriptedPrompter::clear()
{
    shownPrompts.clear();
    answers.clear();
    inputs.clear();
    fileChoices.clear();
}

void ScriptedPrompter::unexpected(const QString& text)
{
    if (onUnexpected) {
        onUnexpected(text);
    }
}
