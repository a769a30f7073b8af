#pragma once
// The AERMAP job record: every setting of one AERMAP job, held as the texts the user typed
// (nothing trimmed), and the small text rules the job window, its job file, the input file
// writer and reader and the elevation write-back share.

#include <QString>
#include <QStringList>

struct AermapJobIdentity
{
    QString runfile; // "mrecs\<name>.inp", relative to the project folder
    QString SiteName;
    QString Title1;
    QString Title2;

    bool operator==(const AermapJobIdentity&) const = default;
};

struct AermapProcessingOptions
{
    QString terrhgts; // "EXTRACT" or "PROVIDED"
    QString flagpole;
    bool fulldem = false;
    bool tiffdebug = false;
    QString units; // "", "Feet" or "Meters"

    bool operator==(const AermapProcessingOptions&) const = default;
};

struct AermapDomain
{
    QString lonmin;
    QString latmin;
    QString lonmax;
    QString latmax;
    QString xmin;
    QString ymin;
    QString minzone;
    QString xmax;
    QString ymax;
    QString maxzone;
    QString xuser;
    QString yuser;
    QString xutm;
    QString yutm;
    QString azone;
    int nada = 0; // datum index 0..6; any other value: no datum chosen

    bool operator==(const AermapDomain&) const = default;
};

struct AermapDataFiles
{
    QString datatp; // "NED", "DEM" or ""
    QString datadir;
    QString demfiles; // comma text
    QString nadconfl;
    QString nedfiles; // comma text
    bool boundary = false;
    bool buildings = false;
    bool sources = false;
    QString grids;    // comma text: grid net ids and receptor file names
    QString included; // comma text: include files of the project's rec folder

    bool operator==(const AermapDataFiles&) const = default;
};

struct AermapOutputFiles
{
    QString receptor;
    QString sourcloc;
    QString debughil;
    QString recdetail;
    QString recndem;
    QString recelv;
    QString srcdetail;
    QString srcndem;
    QString srcelv;

    bool operator==(const AermapOutputFiles&) const = default;
};

struct AermapJob
{
    AermapJobIdentity mjobid;
    AermapProcessingOptions mappc;
    AermapDomain domain;
    AermapDataFiles mfiles;
    AermapOutputFiles ofiles;

    // Every text "", every flag false, the datum 0.
    void ClearJob();

    bool operator==(const AermapJob&) const = default;
};

// "Aermap, <sheet>, <field> (job <run file>): <why>" for the first value of the job that the
// rule of its field ("aermap.<KEYWORD or field>" in the table of field rules) refuses (a
// list's text that is none of its items, a negative flagpole height, a domain corner or
// anchor point that is no number, a UTM zone that is none), or whose zones AERMAP refuses
// together (domainZoneRefusal, anchorZoneRefusal), as the job page names them; empty when
// AERMAP takes them all. Neither the input file nor the job file is written while one is left.
QString mapValueProblem(const AermapJob& job);

// AERMAP refuses a UTM domain (DOMAINXY, written when no longitude is given) whose corners'
// zones lie more than one apart (E232; zones 1 and 60 meet across 180 degrees): the refusal,
// empty when the domain is none or its zones are no whole numbers.
QString domainZoneRefusal(const AermapDomain& domain);
// And the zone of an anchor point (ANCHORXY) beside such a domain that is not one of its
// zones, or one next to its single zone (E242); signs, which mark the southern hemisphere,
// are not compared.
QString anchorZoneRefusal(const AermapDomain& domain);

// What AERMAP reads for the job page's lists: TERRHGTS, the elevation units of NED data and
// the data type.
extern const QStringList kTerrainHeightChoices;
extern const QStringList kElevationUnitChoices;
extern const QStringList kDataTypeChoices;

// "job <run file>" as messages name the job; "job without a file name" while it has no run
// file.
QString mapJobOwner(const QString& runFile);

// The datum list of the job page, item n standing for datum n.
extern const QStringList kDatumItems;
// A datum index that names an item of the list (0..6).
bool isDatumChosen(int nada);

// The n-th blank-separated word (from 1) of line from startColumn (from 1), case kept;
// "" when n is outside 1..40 or the line has fewer words.
QString NthWord(const QString& line, int startColumn, int n);

// A list as comma text: an entry holding a blank, a control character, a comma or a double
// quote is enclosed in double quotes with inner quotes doubled.
QString commaText(const QStringList& entries);
// The entries of a comma text, trimmed, empty ones left out.
QStringList commaEntries(const QString& text);

// Whether a file of keyword statements is one of source statements (its first statement on
// the SO pathway, or a LOCATION), written into the SO pathway rather than the RE pathway.
bool isSourceStatementFile(const QStringList& lines);

// An output file of the job as AERMAP writes it: a bare name in the project's mrecs folder,
// a path relative to the project folder.
QString mapOutputFile(const QString& projectDir, const QString& name);
// The same as written into the input file, with '/' separators.
QString mapOutputFileText(const QString& projectDir, const QString& name);

// <project>/<run file> with its extension replaced (a run file without one gets it
// appended), as a native path.
QString mapFilePath(const QString& projectDir, const QString& runFile, const QString& extension);
