#include "aermetstatuspage_core.h"

#include "aermetjob.h"
#include "common/projectpath.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// A date never entered is empty ("70/01/01" in job files written before).
bool isGiven(const QString& date)
{
    return !date.isEmpty() && date != kNoMetDate;
}

bool allFilled(std::initializer_list<const QString*> texts)
{
    return std::all_of(texts.begin(), texts.end(), [](const QString* text) { return !text->isEmpty(); });
}

// Conditions A, B and C of a set-up row with the messages of those that fail.
struct SetupRow
{
    bool a;
    bool b;
    bool c;
    const char* messageA;
    const char* messageB = "; Location not defined";
    bool isCompleteWithoutA = false; // onsite: no onsite data is complete
};

void judge(MetStageStatus& status, int row, const SetupRow& setup)
{
    const bool isComplete = (setup.isCompleteWithoutA && !setup.a) || (setup.a && setup.b && setup.c);
    if (isComplete) {
        status.statusTexts[row] = "Complete";
        return;
    }
    QString comment = " ";
    if (!setup.a) {
        comment += setup.messageA;
    }
    if (!setup.b) {
        comment += setup.messageB;
    }
    if (!setup.c) {
        comment += "; Dates not specified";
    }
    status.statusTexts[row] = "Incomplete";
    status.commentTexts[row] = comment;
}

void judgeSetup(MetStageStatus& status, const AermetJob& job)
{
    const AermetMetprepPathway& m = job.metprep;
    const AermetUpperAirPathway& u = job.upperair;
    const AermetSurfacePathway& s = job.surface;
    const AermetOnsitePathway& o = job.onsite;
    // Row 1 needs either of its dates.
    // A job of others' files names no merged data: its stages need none.
    judge(status, 0,
          {!m.data.isEmpty() || job.keepsItsNames, !m.sector[0].start.isEmpty() || !m.aersurf.isEmpty(),
           isGiven(m.start) || isGiven(m.end), "Specify a Merge Data file", "; Sectors not defined"});
    judge(status, 1,
          {allFilled({&u.afile, &u.aformat}),
           allFilled({&u.siteid, &u.latitude, &u.longitude, &u.tadjust, &u.elevation}),
           isGiven(u.start) && isGiven(u.end), "Specify the Upper Air Data file & format"});
    judge(status, 2,
          {allFilled({&s.afile, &s.aformat}), allFilled({&s.siteid, &s.latitude, &s.longitude, &s.tadjust}),
           isGiven(s.start) && isGiven(s.end), "Specify the Surface Data file & format"});
    judge(status, 3,
          {!o.afile.isEmpty(), allFilled({&o.siteid, &o.latitude, &o.longitude, &o.tadjust}),
           isGiven(o.start) && isGiven(o.end), "Specify the Onsite Data file", "; Location not defined", true});
}

// One step makes the model files from the job's input file; AERMET merges on the way and
// leaves no merged file.
void judgeSingleStep(MetStageStatus& status, bool canRun, bool hasModelFiles)
{
    status.statusTexts[5] = "Merged with Model Files";
    status.commentTexts[5] = "AERMET merges the data while it prepares the model files";
    if (canRun) {
        status.statusTexts[6] = "Can Prepare Model Files";
        status.commentTexts[6] = hasModelFiles ? "Model Files exist. To rerun use the Submit Procedure"
                                               : "Run the AERMOD Files from the Submit Procedure";
    } else {
        status.statusTexts[6] = "Can Not prepare AERMOD Files";
        status.commentTexts[6] = "Fill in the missing data";
    }
}

} // namespace

MetStageStatus stageStatus(const AermetJob& job, const QString& projectDir)
{
    MetStageStatus status;
    for (int row = 0; row < kMetStatusRows; ++row) {
        status.statusTexts << " ";
        status.commentTexts << " ";
    }
    judgeSetup(status, job);

    const QString runFile = normalizedRunFile(job.jobid.Frunfile);
    // A job of others' files names its outputs itself, in the job folder where it runs.
    const auto named = [&](const QString& name) {
        return !name.isEmpty() && QFileInfo::exists(findFileIgnoringCase(jobWorkingFolder(job, projectDir) + "/" + name));
    };
    const auto output = [&](const QString& extension) {
        if (job.keepsItsNames) {
            return named(extension == "-sfx.out"   ? job.surface.extract
                         : extension == "-uax.out" ? job.upperair.extract
                                                   : job.merge.output);
        }
        return QFileInfo::exists(jobFileToRead(projectDir, ChangeFileExt(runFile, extension)));
    };
    const bool isSetupComplete = std::all_of(status.statusTexts.begin(), status.statusTexts.begin() + 4,
                                             [](const QString& text) { return text == "Complete"; });
    const bool isExtracted = output("-sfx.out") && output("-uax.out");
    const bool hasModelFiles = job.keepsItsNames ? named(job.metprep.output)
                                                 : !existingModelFile(projectDir, runFile, ".sfc").isEmpty();
    const bool canRun = QFileInfo::exists(jobFilePath(projectDir, job.jobid.Frunfile)) && isSetupComplete;
    if (canRun) {
        status.statusTexts[4] = "Can Extract Data";
        status.commentTexts[4] = isExtracted ? "Extracted Files Exist. To rerun use the Submit Procedure"
                                             : "Run the Retrieve Data from the Submit Procedure";
    } else {
        status.statusTexts[4] = "Can Not Extract Data";
        status.commentTexts[4] = "Fill in the missing data";
    }
    if (job.singleStepMode) {
        judgeSingleStep(status, canRun, hasModelFiles);
        return status;
    }
    if (isExtracted) {
        status.statusTexts[5] = "Can Merge Data";
        status.commentTexts[5] = output("-mrg.out") ? "Merged file exists. To rerun use the Submit Procedure"
                                                    : "Run the Merge from the Submit Procedure";
    } else {
        status.statusTexts[5] = "Can Not Merge Data";
        status.commentTexts[5] = "Perform the Retrieval Procedure";
    }
    if (output("-mrg.out")) {
        status.statusTexts[6] = "Can Prepare Model Files";
        status.commentTexts[6] = hasModelFiles ? "Model Files exist. To rerun use the Submit Procedure"
                                                : "Run the AERMOD Files from the Submit Procedure";
    } else {
        status.statusTexts[6] = "Can Not prepare AERMOD Files";
        status.commentTexts[6] = "Perform the Merge Procedure";
    }
    return status;
}

int statusRowHeight(int pageHeight)
{
    return pageHeight * 50 / 463;
}

int statusFontSize(int pageHeight)
{
    return std::max(5 * (pageHeight / 463) + 5, 8);
}
