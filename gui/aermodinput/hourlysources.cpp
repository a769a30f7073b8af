/*
 * Works out which sources take the hourly file from a stored list of ids and ranges. The
 * constructor turns the stored flag and list into the entries and the everyone flag, takes() tests
 * an id against them, and with() relies on takes() to return the values to store after one source
 * is switched. The object itself stays unchanged.
 */
#include "hourlysources.h"

#include "aermodinput/aermodlines.h"
#include "projectdb/textfields.h"

namespace {

// An entry of AERMOD's source list (upper case): ALL, the id, or a range holding it.
bool namesSource(const QString& entry, const QString& id)
{
    const QStringList bounds = entry.split('-');
    return entry == "ALL" || entry == id
        || (bounds.size() == 2 && !bounds[0].isEmpty() && !bounds[1].isEmpty()
            && IsInSourceRange(id, bounds[0], bounds[1]));
}

} // namespace

HourlySources::HourlySources(const QVariant& inchrly, const QVariant& listed, bool hasFile)
{
    const bool isTaken = inchrly.isNull() ? hasFile : inchrly.toBool();
    // Returning here leaves the list empty with isEveryone false, which isNone() reports; further
    // down an empty list would mean all sources.
    if (!isTaken) {
        return;
    }
    entries = TrimBlanks(listed.toString()).toUpper().split(' ', Qt::SkipEmptyParts);
    isEveryone = entries.isEmpty() || entries.contains("ALL");
}

bool HourlySources::takes(const QString& sourceId) const
{
    const QString id = sourceId.trimmed().toUpper();
    return isEveryone || std::any_of(entries.begin(), entries.end(), [&id](const QString& entry) {
               return namesSource(entry, id);
           });
}

HourlySources::Stored HourlySources::with(const QString& sourceId, bool isTaking,
                                          const QStringList& runSourceIds) const
{
    const QString id = sourceId.trimmed().toUpper();
    if (takes(id) == isTaking) {
        return {isNone() ? QVariant(false) : QVariant(true), isEveryone ? QVariant() : QVariant(entries.join(' '))};
    }
    if (isTaking) {
        return {true, (entries + QStringList{id}).join(' ')};
    }
    // The others by their ids, ranges and ALL written out: a range cannot leave one out.
    QStringList others;
    // With STK1-STK3 stored and STK2 switched off in a run of STK1 to STK4, this gives "STK1
    // STK3".
    for (const QString& runSource : runSourceIds) {
        const QString other = runSource.trimmed().toUpper();
        if (other != id && takes(other) && !others.contains(other)) {
            others << other;
        }
    }
    if (others.isEmpty()) {
        return {false, QVariant()};
    }
    return {true, others.join(' ')};
}
