#pragma once
// The question asked before a delete: it names what goes (and what goes with it) and says
// what each answer does, so that no answer does what the user did not read.

#include <QString>
#include <QStringList>

// "Delete <what>[ with <alsoGoing>]?\nYes deletes it; No deletes nothing." (them, where what
// names several or something goes with it).
QString deleteQuestion(const QString& what, const QString& alsoGoing = {}, bool isSeveral = false);

// Names a list of things of one kind: "the source STK1", "the sources STK1, STK2".
QString namedList(const QString& kind, const QStringList& names);

// "1 tier", "2 tiers".
QString countedText(int count, const QString& kind);
