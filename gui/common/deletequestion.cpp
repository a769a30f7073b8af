#include "deletequestion.h"

QString deleteQuestion(const QString& what, const QString& alsoGoing, bool isSeveral)
{
    const bool isThem = isSeveral || !alsoGoing.isEmpty();
    return "Delete " + what + (alsoGoing.isEmpty() ? QString() : " with " + alsoGoing) + "?\nYes deletes "
        + (isThem ? "them" : "it") + "; No deletes nothing.";
}

QString countedText(int count, const QString& kind)
{
    return QString::number(count) + " " + kind + (count == 1 ? "" : "s");
}

QString namedList(const QString& kind, const QStringList& names)
{
    return "the " + kind + (names.size() > 1 ? "s " : " ") + names.join(", ");
}
