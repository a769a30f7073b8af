#include "onsiteformatdialog_core.h"

#include "aermetjob.h"
#include "keywordvalue.h"
#include "projectdb/textfields.h"

#include <QFileInfo>

#include <algorithm>

QString formatFilePath(const AermetJob& job, const QString& projectDir)
{
    return jobFilePath(projectDir, job.jobid.Frunfile, "_oformats.csv");
}

StringGrid formatGrid(const AermetJob& job, const QString& projectDir)
{
    const QString saved = jobFileToRead(projectDir, QFileInfo(formatFilePath(job, projectDir)).fileName());
    if (std::optional<StringGrid> grid = loadGridCsv(saved)) {
        return *grid;
    }
    StringGrid grid{{"Record No", "Variables", "Format AnsiString"}};
    const AermetOnsitePathway& o = job.onsite;
    for (int r = 0; r < kReadRecords; ++r) {
        if (o.formats[0].isEmpty()) {
            grid << QStringList{QString::number(r + 1), "", ""};
            continue;
        }
        QStringList variables;
        std::copy_if(o.readVars[r].begin(), o.readVars[r].end(), std::back_inserter(variables),
                     [](const QString& name) { return !name.isEmpty(); });
        grid << QStringList{QString::number(r + 1), variables.join(' '), o.formats[r]};
    }
    return grid;
}

QString formatColumnKey(int column)
{
    return column == 1 ? "aermet.READ" : column == 2 ? "aermet.FORMAT" : QString();
}

QString formatCellRefusal(int column, const QString& text)
{
    return keywordValueRefusal(formatColumnKey(column), text);
}

QString formatCellName(const StringGrid& grid, int row, int column)
{
    return "Format Specification, Record " + grid.value(row).value(0) + ", " + grid.value(0).value(column);
}

QString formatGridProblem(const AermetJob& job, const StringGrid& grid)
{
    for (int r = 1; r < grid.size(); ++r) {
        const QStringList& row = grid[r];
        const bool hasVariables = !row.value(1).trimmed().isEmpty();
        const bool hasFormat = !row.value(2).trimmed().isEmpty();
        for (int column : {1, 2}) {
            const QString where = jobPlace(job) + ", " + formatCellName(grid, r, column);
            if (const QString refusal = formatCellRefusal(column, row.value(column)); !refusal.isEmpty()) {
                return where + ": " + refusal;
            }
            if (hasVariables != hasFormat && row.value(column).trimmed().isEmpty()) {
                return where + (column == 1 ? ": no value; AERMET reads the record's format with its variables"
                                            : ": no value; AERMET reads the record's variables with a format");
            }
        }
    }
    return {};
}

void storeFormats(AermetJob& job, const StringGrid& grid)
{
    AermetOnsitePathway& o = job.onsite;
    const int rows = std::min(int(grid.size()) - 1, kReadRecords);
    for (int r = 1; r <= rows; ++r) {
        const QStringList& row = grid[r];
        o.formats[r - 1] = row.value(2);
        const QString variables = row.value(1);
        if (variables.isEmpty()) {
            continue;
        }
        for (int k = 1; k <= kReadVariables; ++k) {
            const QString word = FieldAsText(variables, 1, k);
            if (!word.isEmpty()) {
                o.readVars[r - 1][k - 1] = word;
            }
        }
    }
}
