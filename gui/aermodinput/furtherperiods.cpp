/*
 * Reads, describes and clears the averaging periods of a run beyond its usual three, along with
 * the output lines that depend on them. The periods come from one blank-separated text in cotab,
 * the lines from keyline, and a line belongs when its first parameter matches one of those
 * periods. Reading and clearing use the same two readers and the same test, so both pick lines by
 * one rule.
 */
#include "furtherperiods.h"

#include "aermodinput/aermodinputwriter.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace {

// The output keywords whose first parameter is an averaging period.
const QStringList kPeriodKeywords = {"RECTABLE", "MAXTABLE", "DAYTABLE", "PLOTFILE",
                                     "POSTFILE", "MAXIFILE", "TOXXFILE", "RANKFILE"};

// Periods as AERMOD reads them: "24" and "24.0" are one period, "period" is PERIOD.
bool isSamePeriod(const QString& first, const QString& second)
{
    bool isFirstNumber = false;
    bool isSecondNumber = false;
    const double firstHours = first.toDouble(&isFirstNumber);
    const double secondHours = second.toDouble(&isSecondNumber);
    if (isFirstNumber && isSecondNumber) {
        return firstHours == secondHours;
    }
    // A number against a word also lands here, so "24" and "PERIOD" differ.
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

// The two lists run in parallel: ids[i] is the KEYLINEID of lines[i], so both must grow together.
struct RunKeptLines
{
    std::vector<KeptLine> lines;
    QVariantList ids;
};

bool readKeptLines(const QSqlDatabase& db, const QString& runId, RunKeptLines& kept, QString& error)
{
    QSqlQuery query(db);
    query.prepare("SELECT KEYLINEID, PATHWAY, KEYWORD, PARAMS, FILENAME, TAIL FROM keyline WHERE RUNID = ? "
                  "ORDER BY KEYLINEID");
    query.addBindValue(runId);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        kept.ids << query.value(0);
        // The pathway is trimmed because isOfPeriods compares it exactly with "OU".
        kept.lines.push_back({query.value(1).toString().trimmed(), query.value(2).toString(), query.value(3).toString(),
                              query.value(4).toString(), query.value(5).toString()});
    }
    return true;
}

bool readPeriods(const QSqlDatabase& db, const QString& runId, QStringList& periods, QString& error)
{
    QSqlQuery query(db);
    query.prepare("SELECT AVERTIMEX FROM cotab WHERE RUNID = ?");
    query.addBindValue(runId);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    // A missing row, a NULL or a blank text gives no periods, and then no kept line matches.
    periods = query.next() ? query.value(0).toString().split(' ', Qt::SkipEmptyParts) : QStringList();
    return true;
}

bool isOfPeriods(const KeptLine& kept, const QStringList& periods)
{
    // Skipping empty sections lets leading blanks pass: " PERIOD ALL" still gives "PERIOD".
    const QString first = kept.params.section(' ', 0, 0, QString::SectionSkipEmpty);
    return kept.pathway == "OU" && kPeriodKeywords.contains(kept.keyword)
        && std::any_of(periods.begin(), periods.end(), [&first](const QString& period) {
               return isSamePeriod(first, period);
           });
}

// Sets error only on failure, so clearFurtherPeriods can return it as its result.
bool run(QSqlQuery& query, QString& error)
{
    if (query.exec()) {
        return true;
    }
    error = query.lastError().text();
    return false;
}

} // namespace

bool readFurtherPeriods(const QSqlDatabase& db, const QString& runId, FurtherPeriods& further, QString& error)
{
    RunKeptLines kept;
    // Old content goes first; if the second read fails, the periods are already filled in but the
    // lines are empty.
    further = {};
    if (!readPeriods(db, runId, further.periods, error) || !readKeptLines(db, runId, kept, error)) {
        return false;
    }
    for (std::size_t i = 0; i < kept.lines.size(); ++i) {
        if (isOfPeriods(kept.lines[i], further.periods)) {
            // The index counts within the full list, not among the matching lines.
            further.lines << keptLineText(runId, kept.lines, i);
        }
    }
    return true;
}

QString furtherPeriodsText(const FurtherPeriods& further)
{
    QStringList parts;
    if (!further.periods.isEmpty()) {
        parts << (further.periods.size() == 1 ? "averaging period " : "averaging periods ") + further.periods.join(' ');
    }
    if (!further.lines.isEmpty()) {
        parts << (further.lines.size() == 1 ? "the output line " : "the output lines ") + further.lines.join("; ");
    }
    return parts.join(" and ");
}

QString clearFurtherPeriods(const QSqlDatabase& db, const QString& runId)
{
    QString error;
    QStringList periods;
    RunKeptLines kept;
    // The periods must be read before the update empties AVERTIMEX, since they decide which lines
    // to delete.
    if (!readPeriods(db, runId, periods, error) || !readKeptLines(db, runId, kept, error)) {
        return error;
    }
    // Both changes belong in one transaction: if AVERTIMEX were cleared but the lines stayed, a
    // later call would find no periods, match nothing and leave those lines behind.
    inTransaction(db, error, [&] {
        QSqlQuery cotab(db);
        cotab.prepare("UPDATE cotab SET AVERTIMEX = NULL WHERE RUNID = ?");
        cotab.addBindValue(runId);
        if (!run(cotab, error)) {
            return false;
        }
        for (std::size_t i = 0; i < kept.lines.size(); ++i) {
            if (!isOfPeriods(kept.lines[i], periods)) {
                continue;
            }
            QSqlQuery line(db);
            line.prepare("DELETE FROM keyline WHERE KEYLINEID = ?");
            line.addBindValue(kept.ids[qsizetype(i)]);
            if (!run(line, error)) {
                return false;
            }
        }
        return true;
    });
    return error;
}
