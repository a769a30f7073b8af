#include "scenariorunsearch.h"

#include "projectdb/gridcursor.h"
#include "projectdb/numbercelldelegate.h"
#include "projectdb/ruledfield.h"

#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

namespace {

const std::pair<const char*, const char*> kSearched[] = {
    {"mrunRunFile", "File Name"}, {"mrunChemical", "Contaminant"}, {"mrunscenID", "Scenario"},
    {"mrunDescription", "Description"}};

QList<int> searchedColumns(const QSqlTableModel& runs)
{
    QList<int> columns;
    for (const auto& [name, title] : kSearched) {
        if (const int column = runs.record().indexOf(name); column >= 0) {
            columns << column;
        }
    }
    return columns;
}

QStringList searchedTitles(const QSqlTableModel& runs)
{
    QStringList titles{"ID"};
    for (const auto& [name, title] : kSearched) {
        if (runs.record().indexOf(name) >= 0) {
            titles << title;
        }
    }
    return titles;
}

} // namespace

ScenarioRunSearch::ScenarioRunSearch(QSqlTableModel& runs, QWidget* owner)
    : RunSearch(runs, searchedColumns(runs), searchedTitles(runs), owner)
{
    takeRule(searchtext, "search.TEXT");
    showNumbers(runsgrid); // the scenarios' values, as the scenario list shows them
    new GridCursor(runsgrid);
}
