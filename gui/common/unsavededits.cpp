/*
 * Turns a three-way answer into one go or stay for the closing window; save runs only after Yes.
 */
#include "unsavededits.h"

#include "prompter.h"

#include <QString>

bool settleUnsavedEdits(const QString& place, const std::function<bool()>& save)
{
    const Prompter::Answer answer =
        prompter().ask(place + " has changes that are not saved. Save them?", Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::Yes) {
        return save();
    }
    return answer == Prompter::Answer::No;
}
