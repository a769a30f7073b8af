#pragma once
// The building files of a run in the project's bld folder: the building definition file
// <id>bld.bls (the run's lasting store of its buildings, in the layout of the first part of
// a BPIPPRM input), the BPIP input file <id>bld.bld (those lines and the chosen stacks) and
// the control file bpiprun.cnt. Plain ASCII, CR LF.

#include "common/textfilewriter.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct BuildingCorner
{
    QString crec; // "%6d"
    double x = 0;
    double y = 0;
};

struct BuildingTier
{
    QString trec; // "%6d"
    double height = 0;
    QVector<BuildingCorner> corners;
};

struct Building
{
    QString brec; // "%6d"
    QString name; // up to 8 characters (BPIPPRM keeps 8)
    double elevation = 0;
    QVector<BuildingTier> tiers;
};

// What BPIPPRM reads of a building or stack name, and the width of the source ids in the
// files written for it.
inline constexpr int kBpipNameChars = 8;
inline constexpr int kBpipStackIdWidth = 12;

struct BpipStack
{
    QString srcid;
    double zs = 0; // base elevation
    double ht = 0; // stack height
    double xs = 0;
    double ys = 0;
};

// Names relative to the project folder, as the run table stores them ("bld\7bld.bls").
QString buildingDefinitionName(const QString& runId);
QString bpipInputName(const QString& runId);
QString bpipOutputName(const QString& runId);
QString bpipSummaryName(const QString& runId);
// The previous building definition file: "bld\<id>bld.bck".
QString buildingBackupName(const QString& runId);

// A building, tier or corner number as its key text: "%6d".
QString buildingKey(int number);

// The building definition file: title "'Building Definition:  " + title + "'", the three
// option lines, the building count, then each building with its tiers and their corners.
// The counts written are the sizes of the lists; names are cut to the 8 characters BPIPPRM
// keeps.
QStringList buildingDefinitionLines(const QString& title, const QVector<Building>& buildings);

// The BPIP input file: the definition lines as they stand, the stack count and one line
// per stack, in the order given.
QStringList bpipInputLines(const QStringList& definitionLines, const QVector<BpipStack>& stacks);

// bpiprun.cnt: the input, output and summary file of the run, relative to the project
// folder, written with '/' as BPIPPRM on Linux needs.
QStringList bpipControlLines(const QString& runId);

// Writes the lines as ASCII (other characters as '?'), CR LF, through a temporary file;
// an existing file moves to backupPath first when one is given. Lines holding a line end or
// another control character are refused, naming the title or the name, and nothing is written.
WriteResult writeBuildingFile(const QString& path, const QStringList& lines,
                              const QString& backupPath = {});

struct BuildingFileContent
{
    enum class Status {
        Complete,
        Incorrect,    // "Incorrect Building File"
        NotAnInteger, // the building count is not a whole number; message holds why
        Truncated,    // "Error processing building file." (and BPIPPRM's words when a
                      // value is unreadable); buildings holds what was read
    };
    Status status = Status::Complete;
    QString message;
    QVector<Building> buildings; // numbered 1.. over the whole file, as keys
    int lastTier = 0;            // the last tier and corner numbers handed out
    int lastCorner = 0;
};

// Reads a building definition file (or a BPIP input file, whose stacks are ignored) as
// BPIPPRM reads it (bpipinput.h). It must have 6 lines or more and begin with an apostrophe;
// a building count of 0 is a run without buildings.
BuildingFileContent readBuildingDefinition(const QStringList& lines);

// A name or id as a BPIP input file holds it, padded to width: between apostrophes, or
// between double quotes when it holds an apostrophe (a doubled apostrophe when it holds
// both), which BPIPPRM reads back as the name itself.
QString bpipQuoted(const QString& text, int width);
