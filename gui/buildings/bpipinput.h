#pragma once
// A BPIP input file read the way BPIPPRM reads it: one list-directed read per record group
// (title; process option; units and their factor to metres; coordinate option and plant
// north; building count; per building its name, tier count and base elevation, per tier its
// corner count and height, per corner x and y; stack count; per stack name, base elevation,
// height, x and y). Names are quoted or plain words, values may run over several lines and
// what follows a read's last value on its line is skipped, as in BPIPPRM.

#include "buildings/buildingfile.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct BpipInput
{
    QString title;            // up to 78 characters, trailing blanks dropped
    QString processOption;    // "P", "NP", "ST", "LT" as written (2 characters, trimmed)
    QString units;            // e.g. "METERS", "FEET" (10 characters, trimmed)
    double unitFactor = 1.0;  // input units to metres
    QString coordinateOption; // "UTMN" (local X-Y) or "UTMY" (UTM), 4 characters
    double plantNorth = 360;  // degrees of the input's Y axis from true north
    long long buildingCount = 0; // as read; BPIPPRM reads no building for a negative one
    QVector<Building> buildings; // names of 8 characters as read (blank padded), keys from 1
    QVector<BpipStack> stacks;   // names trimmed
    qsizetype headerEndLine = -1;    // line (from 0) after the four header reads
    qsizetype buildingsEndLine = -1; // line (from 0) after the buildings' last read
};

enum class BpipInputPart { Buildings, Whole };

struct BpipInputRead
{
    bool ok = false;
    bool isEndOfFile = false; // the file ended before the part was read
    QString error;            // BPIPPRM's words: "Bad integer for item 2 in list input"
    qsizetype line = -1;      // line (from 0) where the failing read stood
};

// Stack names are read as BPIPPRM reads them (8 characters) unless stackNameLength says
// more (the system's own files hold source ids of up to 12 characters). What was read
// before a failure stays in input.
BpipInputRead readBpipInput(const QStringList& lines, BpipInputPart part, BpipInput& input,
                            int stackNameLength = kBpipNameChars);

// The stack ids a BPIP input lists (ids of up to 12 characters, as the system writes them),
// in its order; no value when its stack part does not read.
std::optional<QStringList> bpipStackIds(const QStringList& lines);

// The lines the header and the buildings of a BPIP input take, read as BPIPPRM reads them;
// the stack part follows. No value when they do not read.
std::optional<qsizetype> bpipBuildingLines(const QStringList& lines);

// "Line 7: " + the error, for a message naming the place.
QString bpipReadProblem(const BpipInputRead& read);

// BPIPPRM's process option (P, NP or ST/LT, its legacy ISC switches) and coordinate option
// (UTMN or UTMY, by the fourth letter): the text BPIPPRM stops with, empty when accepted.
QString bpipOptionProblem(const BpipInput& input);

// The buildings of a BPIP input in metres with north up, as the run base keeps buildings:
// heights, elevations and (local) coordinates times the unit factor as BPIPPRM applies it,
// corners turned by the plant-north angle as BPIPPRM turns them (round the first corner for
// UTM input). The stacks are turned the same way. Returns a line for each change made.
QStringList toMetresNorthUp(BpipInput& input);

// The names the stacks go to BPIPPRM by: BPIPPRM keeps 8 characters of a name, so an id that
// is longer, or whose first 8 characters another id shares (ignoring case), gets a name of
// its own (its first characters and its position); every other id goes as it is.
QStringList bpipStackNames(const QStringList& ids);

// What the public BPIPPRM is given of a BPIP input: its stacks under the given names, and
// X-Y coordinates in metres (no unit conversion) as 'UTMY', which BPIPPRM takes relative to
// the first corner; the lines as they stand when neither changes. No value when the input
// does not read (read says why).
std::optional<QStringList> bpipProgramInput(const QStringList& lines, const QStringList& names,
                                            BpipInputRead& read);

// What a view of a BPIP input tells of it: that the public BPIPPRM runs a copy of it, and how
// the copy differs (bpipProgramInput); empty when it runs the lines as they are, or they do
// not read.
QString bpipProgramInputNotice(const QStringList& lines);

// BPIPPRM's output with each stack's building lines under its run's id, left-justified in 12
// columns (the way the AERMOD input writers find them). BPIPPRM writes the stacks' tables in
// input order; each must carry its BPIPPRM name (or the id itself), else no value.
std::optional<QStringList> outputUnderIds(const QStringList& outputLines, const QStringList& ids,
                                          const QStringList& names);
