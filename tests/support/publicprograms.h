#pragma once
// The public EPA programs on this machine, built from their public source: the folder named
// by BREVOLAN_EPA_BIN, else ~/epa/bin of the user who configured the build (the tests' own
// HOME is a temporary folder). Tests that judge a written file or run a model ask these
// programs when present; without them the acceptance tests skip with a one-line reason and
// the walks run against the stand-ins. `make accept` sets BREVOLAN_REQUIRE_PUBLIC=1, which
// turns every such skip into a failure.
//
// Program file names in the folder: aermod, aermod21112, aermet, aermap, bpipprm, screen3.

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The folder searched for the public programs.
QString publicProgramDir();
// The absolute path of the named public program, or empty when the folder lacks it.
QString publicProgramPath(const QString& name);
// Whether a missing public program fails the test instead of skipping it.
bool isPublicProgramRequired();
// The one-line reason of a skip (or the failure under `make accept`).
QString missingPublicProgramText(const QString& name);

// EPA's published example data (met years, AERMET examples; kept out of the repository): the folder <data>/<name>, data
// being the folder BREVOLAN_EPA_DATA names, else ~/epa/data of the user who configured the
// build. Empty when that folder lacks one of the files.
QString publicDataFolder(const QString& name, const QStringList& files);
// The one-line reason of a skip for want of that data.
QString missingPublicDataText(const QString& name, const QStringList& files);

// Skips the test (or fails it under `make accept`) when EPA's data are absent; the README
// says where they come from.
#define SKIP_WITHOUT_PUBLIC_DATA(name, files)                                              \
    do {                                                                                   \
        if (publicDataFolder(name, files).isEmpty()) {                                     \
            if (isPublicProgramRequired()) {                                               \
                FAIL() << missingPublicDataText(name, files).toStdString();                \
            }                                                                              \
            GTEST_SKIP() << missingPublicDataText(name, files).toStdString();              \
        }                                                                                  \
    } while (false)

// Skips the test (or fails it under `make accept`) when the public program is absent.
#define SKIP_WITHOUT_PUBLIC_PROGRAM(name)                                                  \
    do {                                                                                   \
        if (publicProgramPath(name).isEmpty()) {                                           \
            if (isPublicProgramRequired()) {                                               \
                FAIL() << missingPublicProgramText(name).toStdString();                    \
            }                                                                              \
            GTEST_SKIP() << missingPublicProgramText(name).toStdString();                  \
        }                                                                                  \
    } while (false)
