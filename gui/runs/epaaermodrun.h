#pragma once
// The public AERMOD in one process: started in the run folder that holds its input
// (runs/<k>/runs/<name>.inp, or mcruns/<k>/runs/<name>.inp of a multi-chemical slot) with
// the input and output paths as its two arguments, relative to that folder, so the met
// copies of the run folder's met/ are the ones it reads.

#include "programrun.h"

#include <QFile>

#include <functional>

class EpaAermodRun : public ProgramRun
{
    Q_OBJECT
public:
    static constexpr int kLaunchFailed = 50;
    static constexpr int kMissing = 51;

    // programName: the public AERMOD's file name (publicAermodName). inputPath: the input
    // relative to the project folder, in a folder "runs" of the working folder.
    EpaAermodRun(const QString& programDir, const QString& projectDir,
                 const QString& programName, const QString& inputPath, int slot,
                 std::function<bool(const QString&)> statusAdd, QObject* parent);

    int slot() const { return processSlot; }
    // Turns the day lines the program prints into lines of <working folder>/aerrun.log in
    // the layout the progress monitor reads. Call before start.
    bool logDayProgress();

protected:
    void reportEnd(const ProgramResult& ending) override;

private:
    int processSlot;
    std::function<bool(const QString&)> statusAdd;
    QFile progressLog;
};

// The working folder of an input path: its folder less the last component.
QString publicRunFolder(const QString& inputPath);

// The progress-log line of a day line the public AERMOD prints ("... Day No.    12 of
// 2019"): "Day" with the day and year in columns 25 on; empty for any other line.
QByteArray dayProgressLine(const QByteArray& printedLine);
