#pragma once
// AERMOD's setup as it meets the lines of an input file: the MODELOPT options each model
// version reads, and what its setup stops at (a fatal message) or sets aside with a warning
// among the options and keywords written together, as the public AERMOD's own setup reads
// them (its MODOPT and its CO, SO and OU keyword checks).

#include <QString>
#include <QStringList>

#include <vector>

struct SetupFinding
{
    QString subject; // what is put right: a MODELOPT option or a keyword ("BETA", "MAXDAILY")
    QString text;    // what AERMOD does and why, with its message code
    bool isFatal = true; // false: AERMOD sets the subject aside with a warning, and runs
};

// Every finding of AERMOD's setup on the lines (a whole input, pathways and all) for the
// model version (characters 2 to 6 of MODEL; 0, not known, rules out no option).
std::vector<SetupFinding> setupFindings(const QStringList& lines, int modelVersion);

// Whether the AERMOD of the model version reads the MODELOPT option: its own list where the
// public source is known (19191, 21112, 24142), the version table's otherwise; every option
// for version 0.
bool takesModelOption(int modelVersion, const QString& option);
