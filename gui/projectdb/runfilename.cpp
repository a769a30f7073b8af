/*
 * Builds a run file name from a prefix and a chemical, then asks the run table how many rows have
 * it and tries numbered names until one is free. The name is not reserved, so it is free only at
 * the time of the check.
 */
#include "runfilename.h"

#include "runbase.h"

#include <QSqlError>
#include <QSqlQuery>

QString cleanRunFileName(const QString& text)
{
    QString clean;
    for (const QChar c : text) {
        // Plain ranges are used instead of isLetter, which would also keep accented letters.
        const bool isKept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || QStringLiteral(" ()-_").contains(c);
        if (isKept) {
            clean += c;
        }
    }
    return clean;
}

bool proposeRunFileName(QSqlDatabase db, const RunFileTable& runs, const QString& prefix, const QString& chemical,
                        QString& name, QString& error)
{
    const QString base = cleanRunFileName(prefix.trimmed() + "_" + chemical.trimmed());
    QSqlQuery query(db);
    if (!query.prepare(QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                           .arg(QLatin1String(runs.table), QLatin1String(runs.runFile)))) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    name = base;
    for (int n = 2;; ++n) {
        query.addBindValue(name);
        if (!query.exec() || !query.next()) {
            error = RunBase::driverText(query.lastError());
            return false;
        }
        if (query.value(0).toInt() == 0) {
            return true;
        }
        // The number goes on base, not on the last try, giving "X(2)" and then "X(3)" instead of
        // "X(2)(3)".
        name = base + "(" + QString::number(n) + ")";
    }
}
