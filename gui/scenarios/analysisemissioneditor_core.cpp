/*
 * Converts between the emission list's fixed-column text and the grid the editor shows. Loading
 * cuts each line after the first into a source and an emission text without checking either.
 * Writing does the checking: it goes down the rows, stops at the first bad one with its position,
 * and otherwise builds the lines anew.
 */
#include "analysisemissioneditor_core.h"

#include "common/numbertext.h"
#include "scenarioemissionlist.h"

#include <QFile>

EmissionListLoad loadEmissionList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, "Could not load file error: " + file.errorString()};
    }
    const QStringList lines = QString::fromLatin1(file.readAll()).remove('\r').split('\n');
    EmissionListLoad load{{{"Source", "Emission"}}, {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (i + 1 == lines.size() && lines[i].isEmpty()) {
            break; // the end of the last line
        }
        // A line of 12 characters or fewer gives an empty emission text.
        load.grid << QStringList{lines[i].left(12), lines[i].mid(12, 31)};
    }
    if (load.grid.size() < 2) {
        return {{}, "No data to import"};
    }
    return load;
}

std::optional<QStringList> emissionListLines(const StringGrid& grid, EmissionListProblem& problem)
{
    QStringList sources;
    for (qsizetype r = 1; r < grid.size(); ++r) {
        QString source = grid[r].value(0);
        const QString emission = grid[r].value(1).trimmed();
        if (source.trimmed().isEmpty() && emission.isEmpty()) {
            continue;
        }
        // A row below the list's sources takes typing, but names no source to write it for.
        if (source.trimmed().isEmpty()) {
            problem = {"Row " + QString::number(r) + " has the emission " + emission + " and no source.", int(r), 0};
            return std::nullopt;
        }
        // The analyser reads the id from columns 1-12: a longer one is refused, never cut.
        if (source.size() > kSourceIdLength) {
            source = source.trimmed();
        }
        // A short source keeps its blanks up to this check.
        if (const QString refusal = sourceIdRefusal(source); !refusal.isEmpty()) {
            problem = {refusal, int(r), 0};
            return std::nullopt;
        }
        bool isNumber = false;
        const double value = emission.toDouble(&isNumber);
        // An empty emission fails the conversion too, so a named source must have one.
        if (!isNumber) {
            problem = {"The emission '" + emission + "' of source " + source.trimmed() + " is not a number.", int(r), 1};
            return std::nullopt;
        }
        sources << emissDatLine(source, value);
    }
    // The count covers the rows written: three rows with one blank give "   2".
    return QStringList{Format("%4d", {int(sources.size())})} + sources;
}
