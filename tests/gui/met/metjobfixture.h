#pragma once
// AERMET jobs for the tests: filled as the job pages and dialogs fill them, in upper case
// as the input file reader gives values back.

#include "met/aermet_core.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

inline const QDate kHeaderDay(2024, 5, 17);

// Upper air and an ISHD surface station, two sector sets of which the second is an
// AERSURFACE file, a few QA entries; run in stages.
inline AermetJob upperAirSurfaceJob()
{
    AermetJob job;
    job.ClearJob();
    job.jobid = {"site1.inp", "A19191", "SITEA"};
    deriveFileNames(job);
    Tupperair& u = job.upperair;
    u.afile = "UA14735.UA";
    u.aformat = "6201FB";
    u.siteid = "14735";
    u.latitude = "42.75N";
    u.longitude = "73.80W";
    u.start = "10-01-01";
    u.end = "10-12-31";
    u.modify = true;
    u.audit[0] = "UATT";
    u.audit[1] = "UAWS";
    u.range[0] = {"UAWS", "0", "500", true, "9990"};
    Tsurface& s = job.surface;
    s.afile = "SURF14735.ISH";
    s.aformat = "ISHD";
    s.siteid = "14735";
    s.latitude = "42.75N";
    s.longitude = "73.80W";
    s.tadjust = "5";
    s.elevation = "85";
    s.start = "10/01/01";
    s.end = "10/12/31";
    s.audit[0] = "CLHT";
    s.nomiss[0] = "TMPD";
    s.range[0] = {"PRCP", "0", "24500", false, "-9"};
    Tmetprep& m = job.metprep;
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
    m.aersurf2 = "SECOND.OUT";
    m.method = {"RANDOM", "SUBNWS", "BULKRN", "NO_ADJ", "SUNRISE", "SUB_CC", "SUB_TT"};
    m.nwswndht = "10";
    m.thresh1min = "0.5";
    m.timeb = "-6";
    m.timea = "6";
    m.start = "10/01/01";
    m.end = "10/12/31";
    m.model = "A19191";
    return job;
}

// An ASOS surface station with one-minute winds and no upper-air audit.
inline AermetJob asosJob()
{
    AermetJob job = upperAirSurfaceJob();
    job.surface.modify = "ASOS";
    job.surface.asos1min = "AM14735.DAT";
    job.surface.aformat = "ISHD";
    job.upperair.audit = {};
    job.upperair.range = {};
    job.upperair.modify = false;
    return job;
}

// Onsite data measured at three heights, read with two formats.
inline AermetJob onsiteJob()
{
    AermetJob job = upperAirSurfaceJob();
    job.onsiteKind = "onsite";
    Tonsite& o = job.onsite;
    o.afile = "TOWER.DAT";
    o.siteid = "TOWER1";
    o.latitude = "42.70N";
    o.longitude = "73.85W";
    o.tadjust = "5";
    o.elevation = "90";
    o.start = "10/01/01";
    o.end = "10/12/31";
    o.nobsphr = "4";
    o.thspd = "0.3";
    o.heights[0] = "10";
    o.heights[1] = "30";
    o.heights[2] = "60";
    o.deltaTempLower[0] = "2";
    o.deltaTempUpper[0] = "10";
    o.deltaTempLower[1] = "2";
    o.deltaTempUpper[1] = "60";
    o.formats[0] = "(4(I2,1X),F6.1)";
    o.formats[1] = "(3(F6.1,1X))";
    o.readVars[0] = {"OSYR", "OSMO", "OSDY", "OSHR", "HFLX"};
    o.readVars[1] = {"TT01", "WS01", "WD01"};
    o.audit[0] = "TT01";
    o.audit[1] = "WS01";
    o.nomiss[0] = "WD01";
    o.range[0] = {"TT01", "-30", "35", true, "99"};
    return job;
}

// One-step run of the whole file with prognostic data in place of onsite data.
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

// Bytes against a file under golden/; BREVOLAN_UPDATE_GOLDEN=1 writes the file instead
// (review every changed line).
inline void expectGolden(const QByteArray& written, const QString& name)
{
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(goldenPath(name), written);
    }
    EXPECT_EQ(written.toStdString(), readAll(goldenPath(name)).toStdString());
}
