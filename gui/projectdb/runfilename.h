#pragma once
// The run file name of a new scenario or multi-chemical run: "<prefix>_<chemical>" with
// every character but letters A-Z, digits, blanks, "(", ")", "-" and "_" removed, then made
// unique among all runs of its table with "(2)", "(3)", ... It is cleaned before the test,
// so "S1_1,3-Butadiene" never becomes an existing "S1_13-Butadiene" whose files it would share.

#include <QSqlDatabase>
#include <QString>

// A table of runs and its run file column; only the fixed list below exists.
struct RunFileTable
{
    const char* table;
    const char* runFile;
};

inline constexpr RunFileTable kScenarioRuns{"mrun", "mrunRunFile"};
inline constexpr RunFileTable kMcRuns{"mcrun", "mcrunRunFile"};

QString cleanRunFileName(const QString& text);

bool proposeRunFileName(QSqlDatabase db, const RunFileTable& runs, const QString& prefix, const QString& chemical,
                        QString& name, QString& error);
