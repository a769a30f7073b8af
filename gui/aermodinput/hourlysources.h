#pragma once
// Which of a run's sources take their rates from the run's hourly emission file (one file a
// run, HOUREMISFL): the Sources page shows it on each source, the input file's HOUREMIS lines
// name them, and AERMOD reads each hour's records of them. Kept in the run's row: INCHRLY,
// whether any source takes the file, and HOUREMISSRC, the ids and ranges of those that do.

#include <QString>
#include <QStringList>
#include <QVariant>

class HourlySources
{
public:
    // A run whose INCHRLY is false takes the file for no source; one that never set it (an
    // older page's, which wrote the file for every source) for all of them once it names a
    // file. Otherwise the sources HOUREMISSRC names (upper-case ids and AERMOD ranges
    // "STK1-STK9"), all of them without a list.
    HourlySources(const QVariant& inchrly, const QVariant& listed, bool hasFile);

    bool takes(const QString& sourceId) const;
    bool isAll() const { return isEveryone; }
    bool isNone() const { return !isEveryone && entries.isEmpty(); }

    // What the run stores (INCHRLY, HOUREMISSRC) once the source takes the file or no longer
    // does, the other sources of the run (runSourceIds) keeping theirs.
    struct Stored
    {
        QVariant inchrly;
        QVariant listed;
    };
    Stored with(const QString& sourceId, bool isTaking, const QStringList& runSourceIds) const;

private:
    bool isEveryone = false;
    QStringList entries;
};
