#pragma once
// AERMOD inputs run in a folder of their own by the public AERMOD (when this machine has it)
// or by its stand-in, and judged as the desktop program judges them. A short AERMET-format
// met file (two days of January 2024, from the demo's day: fixturemet.h) serves every such
// run.

#include <QString>
#include <QStringList>

// Writes <folder>/<stem>.sfc and <stem>.pfl: hours 1-24 of 1 and 2 January 2024 (the
// profile file one level an hour). The STARTEND line that covers them is kShortMetPeriod.
void writeShortMet(const QString& folder, const QString& stem = "short");
inline constexpr const char* kShortMetPeriod = "   STARTEND 2024 1 1 1 2024 1 2 24";

// A small input the public AERMOD accepts: one stack, a grid of nine receptors, the short
// met file as met/short.sfc and met/short.pfl, a first-high 1-hour plot file
// runs/short.plt.
QByteArray shortAermodInput();

// The input's lines with its STARTEND line (or, without one, a line added before
// "ME FINISHED") covering the short met file, and its SURFDATA/UAIRDATA years 2024.
QStringList withShortMetPeriod(const QStringList& inputLines);

struct AermodOutcome
{
    bool isSuccess = false;
    QStringList fatalCodes; // "OU E203", ... in the order the output lists them, no repeats
    QString failureText;    // the verdict's text for a failed run
    QString output;         // the output file's text
};

// Runs program (an absolute path) as "program input output" in folder and judges the run.
AermodOutcome runAermod(const QString& program, const QString& folder, const QString& input,
                        const QString& output = "run.out");

// The first-highest values of the output's summaries ("HIGH VALUE IS" and "HIGHEST VALUE
// IS" lines), in their order.
QStringList highestValues(const QString& outputText);
