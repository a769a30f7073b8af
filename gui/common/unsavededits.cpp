#include "unsavededits.h"

#include "prompter.h"

bool settleUnsavedEdits(const QString& place, const std::function<bool()>& save, const QString& file)
{
    const QString where = file.isEmpty() ? QString() : " in " + file;
    const Prompter::Answer answer = prompter().ask(place + " has changes that are not saved" + where + ". Save them?",
                                                   Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::Yes) {
        return save();
    }
    return answer == Prompter::Answer::No;
}
