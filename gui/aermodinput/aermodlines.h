#pragma once
// Keyword lines of the AERMOD input file that the single-run, scenario and multi-chemical
// writers share. Each builder takes plain values and appends to (or returns) lines; none
// reads a table or shows a message, so every writer composes the same lines.

#include "common/numbertext.h"
#include "common/textfilewriter.h"

#include <QDateTime>
#include <QPointF>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <vector>

// The run base keeps stack temperatures in degrees Celsius; the files AERMOD reads give kelvin
// as the stored value plus this (not 273.15), and an input read back takes it off again.
inline constexpr double kStackKelvinOffset = 273.0;

// A stack temperature moved between kelvin and degrees Celsius as the decimal it stands for:
// the result keeps the decimals of the value given (382.64 K is 109.64 C, not the double of
// 382.64 - 273), so a temperature read in and written again keeps its digits.
double stackCelsius(double kelvin);
double stackKelvin(double celsius);

// The units the BACKUNIT keyword reads (AERMOD takes another text without a word and shows
// the background's units as blanks), and those of an ozone value or file.
inline const QStringList kBackgroundUnits = {"OTHER", "PPB", "PPM", "UG/M3"};
inline const QStringList kOzoneUnits = {"PPB", "PPM", "UG/M3"};

// One row of table source as the writers read it; an empty (NULL) number reads as 0 and
// its column name is kept in emptyColumns for the required-parameter check.
struct SourceRecord
{
    qint64 RUNSRCID = -1;
    QString SRCID;
    QString SRCTP;
    QString SRCGRP;
    QString QFLAG;
    QString OLMGRP;
    QString PSDGRP;
    QString BLPGRP;
    QDateTime DateCreated; // invalid when empty
    bool URBAN = false;
    bool FLATSRC = false;
    double XS = 0, YS = 0, ZS = 0, HT = 0;
    double MEMISS = 0, AEMISS = 0;
    double STDIA = 0, STTEMP = 0, STVEL = 0, SYINIT = 0, SZINIT = 0;
    double XLEN = 0, YLEN = 0, ROTATION = 0, PITVOL = 0, RADIUS = 0, NVERTS = 0;
    double NO2RATIO = 0, FINEFRACT = 0, FINEDIAM = 0;
    double BLAVGLWID = 0, BLAVGFPRM = 0, BLAVGBLEN = 0, BLAVGBHGT = 0, BLAVGBWID = 0, BLAVGBSEP = 0;
    QSet<QString> emptyColumns;
    // A stored number its keyword refuses (a negative release height), with why, by column.
    QHash<QString, QString> refusedColumns;

    bool isEmpty(const QString& column) const { return emptyColumns.contains(column); }
};

struct Vertex
{
    double x = 0;
    double y = 0;
};

// One size class of table srcdeps: what AERMOD reads, and the stored scavenging coefficients
// (liquid and frozen precipitation), which AERMOD works out itself.
struct ParticleRow
{
    double PDIAM = 0, PMASSF = 0, PDENS = 0;
    double PSCAVL = 0, PSCAVI = 0;
};

// The emission factors of one source (table srchour): single factors by position and the
// packed day-type strings, three characters per hour cell holding the factor x 100.
struct EmissionFactorRow
{
    std::array<double, 144> QFACT{};
    std::array<QString, 7> QT;
};

// The 192 values of one plant.bckval row (MON1..MON24, TUE.., ..., SUN.., WKD1..WKD24).
struct BackgroundPeriod
{
    bool hasRow = false;
    std::array<double, 192> values{};
    std::bitset<192> emptyValues; // the values the row holds none of (read as 0)
};

// One sector of background or ozone values: period keys k = 1..18 at index k - 1.
using BackgroundSector = std::array<BackgroundPeriod, 18>;

struct SourceGroup
{
    QString name;
    QStringList members;
};

// A keyword line an imported input file gave that the run's columns have no place for,
// written again as it stood: keyword, the parameters before its file, the file (a stored
// path), the parameters after it.
struct KeptLine
{
    QString pathway;
    QString keyword;
    QString params;
    QString file;
    QString tail;
};

// A fixed-width number that fills its field gets a blank before it, so that two values
// written without a separator never fuse (AERMOD reads blank-separated fields).
QString SeparatedField(const QString& field);

// A rank as AERMOD's RECTABLE and PLOTFILE read it ("FIRST", "1ST", "1"); 0 for any other text.
int RankNumber(const QString& text);

// Whether RECTABLE ranks ("FIRST SECOND", "1-10", "1ST-3RD") cover the rank: AERMOD plots
// only a rank its RECTABLE lists for the period (E203).
bool RanksCover(const QString& ranks, int rank);
// The refusal of a rank typed where AERMOD reads one: FIRST to TENTH, 1ST to 10TH or a whole
// number above 0, or two of them joined by '-' where a range is read (RECTABLE). Empty when
// AERMOD reads it.
QString rankRefusal(const QString& text, bool isRangeRead);

// Whether an id lies in an AERMOD source range ("STK1-STK10"): ids order as AERMOD orders
// them in a range, by their leading letters, then their number, then the rest.
bool IsInSourceRange(const QString& id, const QString& low, const QString& high);

// Where AERMOD centres receptors given round a source (GRIDPOLR ORIG, DISCPOLR): the source's
// location, and for LINE and BUOYLINE the midpoint of its two ends (XS, YS and XLEN, YLEN).
QPointF SourceCentre(const QString& type, const SourceRecord& source);

// A source that ignores terrain (FLATSRC) gives FLAT for its elevation.
QString SourceLocationLine(const QString& id, const QString& type, const SourceRecord& source);

// The area of a per-area source type (AREA, OPENPIT, AREACIRC, AREAPOLY, LINE, BUOYLINE);
// vertices are the AREAPOLY source's stored vertices. 0 for any other type.
double SourceArea(const QString& type, const SourceRecord& source, const std::vector<Vertex>& vertices);

// Whether AERMOD reads the SRCPARAM emission of the type per unit area (AREA, AREAPOLY,
// AREACIRC, OPENPIT, LINE) rather than for the whole source (the point types, VOLUME and
// BUOYLINE, in g/s).
bool IsRatePerArea(const QString& type);

// How a writer lays out its SRCPARAM lines. The run's own input puts the emission straight
// after the 13-column id; the scenario and multi-chemical inputs put a blank between them
// (but not before a buoyant line's emission), and the multi-chemical input writes an AREA
// source's rotation with one decimal.
enum class SourceParamLayout { Run, Scenario, Chemical };

// The SRCPARAM line with the given emission rate, or the empty text for a type that is not
// POINT, VOLUME, AREA, OPENPIT, AREACIRC, AREAPOLY, LINE or BUOYLINE.
QString SourceParamLine(const QString& id, const QString& type, double emissionRate,
                        const SourceRecord& source, SourceParamLayout layout = SourceParamLayout::Run);

// AREAVERT lines: five vertices a line, at most 20 vertices.
void AreaVertLines(QStringList& lines, const QString& id, const std::vector<Vertex>& vertices);

QString BlpInputLine(const SourceRecord& source);

// Number of factors (QFACT1 ..) of a single-number qualifier, 0 for any other text.
int SingleFactorCount(const QString& qualifier);

// The first day of a packed qualifier (HRDOW ... MHRDOW7) whose stored string is short of its
// factors, which would give EMISFACT lines AERMOD stops at: "Saturday: 0 of its 24 factors
// are stored"; empty when every day holds them all or the qualifier is not packed.
QString packedFactorsShortfall(const QString& qualifier, const EmissionFactorRow& factors);

// EMISFACT lines of a qualifier; false, with the offending text in error, when a packed
// cell is not an integer after its leading blanks (lines already appended stay).
bool EmissionFactorLines(QStringList& lines, const QString& id, const QString& qualifier,
                         const EmissionFactorRow& factors, QString& error);

// PARTDIAM, MASSFRAX and PARTDENS: ten size classes a set, at most 20. AERMOD works out
// the scavenging of particles itself and has no keyword for the stored coefficients; the
// plant base's source text shows them too, as PARTSLIQ and PARTSICE lines ("%8.1g").
enum class Scavenging { Left, Shown };
void ParticleLines(QStringList& lines, const QString& id, const std::vector<ParticleRow>& rows,
                   Scavenging scavenging = Scavenging::Left);

QString Method2Line(const QString& id, double fineFraction, double fineDiameter);

// SRCGROUP lines (or OLMGROUP, PSDGROUP lines): the group name in 11 columns, five members
// of 12 columns a line.
void SourceGroupLines(QStringList& lines, const std::vector<SourceGroup>& groups,
                      const QString& keyword = "SRCGROUP");

// "   BACKGRND" / "   O3VALUES", with "SECT" and the sector number when sectors are in force.
QString BackgroundLinePrefix(const QString& chemical, bool hasSectorIds, int sector);

// The BACKGRND or O3VALUES lines of one sector for a variation keyword (ANNUAL ... MHRDOW7);
// an unknown keyword gives no line.
void BackgroundValueLines(QStringList& lines, const QString& prefix, const QString& flag,
                          const BackgroundSector& periods);

// Saves the lines as an AERMOD input file: 7-bit ASCII, every line ended by CR LF, written
// whole through a temporary file so a failure leaves the old file as it was.
WriteResult SaveAermodInput(const QString& path, const QStringList& lines);
