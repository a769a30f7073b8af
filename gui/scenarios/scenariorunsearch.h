#pragma once
// The scenario page's "Multi Runs Listing": the run search the multi-chemical series shares,
// over the run file, the chemical, the scenario id and the description.

#include "common/runsearch.h"

class QSqlTableModel;

class ScenarioRunSearch : public RunSearch
{
    Q_OBJECT

public:
    // runs: the scenario list (mrun rows of the base run, mrunID first); it is only read.
    ScenarioRunSearch(QSqlTableModel& runs, QWidget* owner);
};
