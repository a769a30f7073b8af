#include "unsavededits.h"

#include "prompter.h"

#include <QAbstractItemView>
#include <QLineEdit>

bool isCellBeingChanged(const QAbstractItemView& view)
{
    const QModelIndex cell = view.currentIndex();
    const auto* editor = qobject_cast<const QLineEdit*>(view.indexWidget(cell));
    return editor && editor->isModified() && editor->text() != cell.data().toString();
}

bool settleUnsavedEdits(const QString& place, const std::function<bool()>& save)
{
    const Prompter::Answer answer =
        prompter().ask(place + " has changes that are not saved. Save them?", Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::Yes) {
        return save();
    }
    return answer == Prompter::Answer::No;
}
