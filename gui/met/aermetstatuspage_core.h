#pragma once
// The stage status of an AERMET job: which parts of the set-up are complete and which of
// the three stages (retrieval, merge, model files) can run or have produced their output.
// The job's input file and stage outputs are looked for in <project>/mruns (outputs of jobs
// run before they went there, in the project folder), the model files in its met folder. Run
// in one step, AERMET leaves no merged file: the merge row says so and the model-file row
// follows the job's input file.

#include <QString>
#include <QStringList>

struct AermetJob;

inline constexpr int kMetStatusRows = 7;

struct MetStageStatus
{
    QStringList statusTexts;  // entry r - 1 for row r: "Complete", "Incomplete", ...
    QStringList commentTexts;
};

MetStageStatus stageStatus(const AermetJob& job, const QString& projectDir);

// Row height and font size (points) of the status grid for a page height in pixels.
int statusRowHeight(int pageHeight);
int statusFontSize(int pageHeight);
