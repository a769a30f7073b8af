#pragma once
// The new-run dialog's work without widgets: the run file name it hands on and the plant ids
// it offers or adds.

#include <QString>
#include <QStringList>

class RunBase;

// What the command puts into the name field before the dialog shows: a prompt, not a name.
inline const QString kRunNamePrompt = QStringLiteral("Enter a name for the run");

// The text typed with ".inp" appended when it holds no ".inp" anywhere (case significant).
QString dialogRunFileName(const QString& typed);

// Whether the name field holds a run name: neither empty nor the prompt left as it was.
bool isRunNameTyped(const QString& typed);

// The plant ids of the plant base, attaching it when needed; empty when it cannot be read.
QStringList plantIds(RunBase& runbase);

// Adds a plant of that id to the plant base unless listed holds it (compared without regard
// to case). The database's text on failure, else an empty text.
QString addPlant(RunBase& runbase, const QString& plantId, const QStringList& listed);
