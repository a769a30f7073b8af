#pragma once
// The scenario post-processor worker: Tallyrun started without arguments in the project
// folder (folder 0) or in the batch worker's folder sruns/<n>, where it reads procnc.cnt.

#include "programrun.h"

class TallyrunRun : public ProgramRun
{
    Q_OBJECT
public:
    static constexpr int kLaunchFailed = 1;
    static constexpr int kMissing = 2;

    // folder: 0 for the project folder, 1 to 7 for a batch worker. threads above 0 sets
    // TALLYRUN_THREADS, so workers started side by side share the cores.
    TallyrunRun(const QString& programDir, const QString& projectDir, int folder,
                QObject* parent, int threads = 0);

    int folder() const { return folderNumber; }

protected:
    void reportEnd(const ProgramResult& ending) override;

private:
    int folderNumber;
};

// The working folder of Tallyrun for a folder number.
QString scenarioRunFolder(const QString& projectDir, int folder);
