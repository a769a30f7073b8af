#pragma once
// The series' "Multi Runs Listing": the run search the scenario page shares, over the run
// file, the chemical and the series.

#include "common/runsearch.h"
#include "projectdb/gridcursor.h"
#include "projectdb/ruledfield.h"

#include <QTableView>

class MultiChemicalRunSearch : public RunSearch
{
    Q_OBJECT

public:
    // runs: the run list's model, columns mcrunID, mcrunChemical, mcrunser, mcrunRunFile,
    // mcrunRunID; it is only read.
    MultiChemicalRunSearch(QAbstractItemModel& runs, QWidget* owner)
        : RunSearch(runs, {1, 2, 3}, {"ID", "Chemical", "Series", "File Name"}, owner)
    {
        takeRule(searchtext, "search.TEXT");
        new GridCursor(runsgrid);
    }
};
