#pragma once
// AERMET jobs for the tests: filled as the job pages and dialogs fill them, values in upper
// case as the input file reader gives them back, file names in their case. The data files
// they name are the small files of data/ (dataFolder()): AERMET 24142 runs the jobs on them.

#include "met/aermetjob.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

inline const QDate kHeaderDay(2024, 5, 17);

// FSL upper air and an ISHD surface station, two sector sets of which the second is an
// AERSURFACE file, a few QA entries; run in stages.
inline AermetJob upperAirSurfaceJob()
{
    AermetJob job;
    job.ClearJob();
    job.jobid = {"site1.inp", "A19191", "SITEA"};
    deriveFileNames(job);
    AermetUpperAirPathway& u = job.upperair;
    u.afile = "ua14735.fsl";
    u.aformat = "FSL";
    u.siteid = "14735";
    u.latitude = "42.70N";
    u.longitude = "73.83W";
    u.tadjust = "5";
    u.elevation = "93";
    u.start = "10-01-01";
    u.end = "10-01-02";
    u.modify = true;
    u.audit[0] = "UATT";
    u.audit[1] = "UAWS";
    u.range[0] = {"UAWS", "0", "500", true, "9990"};
    AermetSurfacePathway& s = job.surface;
    s.afile = "sf14735.ish";
    s.aformat = "ISHD";
    s.siteid = "14735";
    s.latitude = "42.75N";
    s.longitude = "73.80W";
    s.tadjust = "5";
    s.elevation = "85";
    s.start = "10/01/01";
    s.end = "10/01/02";
    s.audit[0] = "CLHT";
    s.nomiss[0] = "TMPD";
    s.range[0] = {"PRCP", "0", "24500", false, "-9"};
    AermetMetprepPathway& m = job.metprep;
    m.freqsect = "SEASONAL";
    m.numsect = "2";
    m.sector[0] = {"0", "180"};
    m.sector[1] = {"180", "360"};
    for (int p = 0; p < 4; ++p) {
        for (int s2 = 0; s2 < 2; ++s2) {
            m.sitechar[p][s2] = {"0.1" + QString::number(p), "0.5" + QString::number(s2), "0.0"
                                                                                         + QString::number(p + 1)};
        }
    }
    m.freqsect2 = "ANNUAL";
    m.numsect2 = "1";
    m.aersurf2 = "aersurf2.out";
    m.method = {"RANDOM", "SUBNWS", "ADJ_U*", "NO_ADJ", "SUNRISE", "SUB_CC", "SUB_TT"};
    m.nwswndht = "10";
    m.thresh1min = "0.5";
    m.timeb = "-6";
    m.timea = "6";
    m.start = "10/01/01";
    m.end = "10/01/02";
    m.model = "A19191";
    return job;
}

// An ASOS surface station with one-minute winds and no upper-air audit.
inline AermetJob asosJob()
{
    AermetJob job = upperAirSurfaceJob();
    job.surface.modify = "ASOS";
    job.surface.asos1min = "am14735.dat";
    job.surface.aformat = "ISHD";
    job.upperair.audit = {};
    job.upperair.range = {};
    job.upperair.modify = false;
    return job;
}

// Onsite data measured at 10 m, read with two formats, the stable boundary layer from the
// temperature difference; TT01 and TT02 ranges are one RANGE of TT to AERMET.
inline AermetJob onsiteJob()
{
    AermetJob job = upperAirSurfaceJob();
    job.onsiteKind = "onsite";
    job.metprep.method[2] = "BULKRN";
    AermetOnsitePathway& o = job.onsite;
    o.afile = "os14735.dat";
    o.siteid = "TOWER1";
    o.latitude = "42.70N";
    o.longitude = "73.85W";
    o.tadjust = "0";
    o.elevation = "90";
    o.start = "10/01/01";
    o.end = "10/01/02";
    o.nobsphr = "1";
    o.thspd = "0.3";
    o.heights[0] = "10";
    o.deltaTempLower[0] = "2";
    o.deltaTempUpper[0] = "10";
    o.formats[0] = "(4(I2,1X))";
    o.formats[1] = "(F6.1,1X,F5.1,1X,F5.0)";
    o.readVars[0] = {"OSYR", "OSMO", "OSDY", "OSHR"};
    o.readVars[1] = {"TT01", "WS01", "WD01"};
    o.audit[0] = "TT01";
    o.audit[1] = "WS01";
    o.nomiss[0] = "WD01";
    o.range[0] = {"TT01", "-30", "35", true, "99"};
    o.range[1] = {"TT02", "-30", "35", true, "99"};
    return job;
}

// One-step run of the whole file with prognostic data in place of onsite data. AERMET 24142
// refuses PROG beside SURFACE, and the writer needs surface data: its file is refused.
inline AermetJob progJob()
{
    AermetJob job = onsiteJob();
    job.jobid.Frunmodel = "A22112";
    job.metprep.model = "A22112";
    job.singleStepMode = true;
    job.onsiteKind = "prog";
    job.onsite.start = "98/07/01";
    job.onsite.end = "98/12/31";
    return job;
}

inline QString goldenPath(const QString& name)
{
    return QStringLiteral(MET_TEST_DIR "/golden/") + name;
}

// The data files: FSL upper air, ISHD surface, AERMINUTE one-minute winds and onsite data of
// Albany, 2010/01/01-02; an AERSURFACE file; EPA-style stage files of a two-stage job.
inline QString dataFolder()
{
    return QStringLiteral(MET_TEST_DIR "/data");
}

// Copies the data files into folder (created, with the met folder the model files go to);
// false when one could not be copied.
inline bool copyMetData(const QString& folder)
{
    QDir().mkpath(folder + "/met");
    const QDir data(dataFolder());
    for (const QString& name : data.entryList(QDir::Files)) {
        QFile::remove(folder + "/" + name);
        if (!QFile::copy(data.filePath(name), folder + "/" + name)) {
            return false;
        }
    }
    return true;
}

// Bytes against a file under golden/; BREVOLAN_UPDATE_GOLDEN=1 writes the file instead
// (review every changed line).
inline void expectGolden(const QByteArray& written, const QString& name)
{
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(goldenPath(name), written);
    }
    EXPECT_EQ(written.toStdString(), readAll(goldenPath(name)).toStdString());
}
