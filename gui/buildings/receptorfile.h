#pragma once
// The run's receptor and boundary point files in the project's rec folder: their names, their
// lines (one point a line, each number "%10.1f", CR LF) and reading them back. Every program
// that writes or reads these files goes through this unit.

#include "common/textfilewriter.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>
#include <optional>
#include <utility>

enum class ReceptorKind {
    Boundary,               // rec\<id>bnd.bnd, cotab BOUNDFIL
    Regulatory,             // rec\<id>reg.reg, RGRIDFIL
    DiscreteCartesian,      // rec\<id>dca.dca, GDCFILNAM
    DiscretePolar,          // rec\<id>dpl.dpl, GDPFILNAM
    DiscretePolarConverted, // rec\<id>dpl.dpc
    RegularCartesian,       // rec\<GCNAME>.rca
    RegularPolar,           // rec\<GPNAME>.rpl
    RegularPolarConverted,  // rec\<GPNAME>.rpc
};

// The run id as file names use it: RUNID without its blanks ("    7" -> "7").
QString runFileId(const QString& runId);

// The name as the run table stores it, relative to the project folder ("rec\7bnd.bnd").
// The per-run kinds take the run id (blanks are removed), the regular grids their grid name.
QString receptorFileName(ReceptorKind kind, const QString& runIdOrGridName);

// The text from the last '.' after the last '\', '/' or ':' replaced by extension (".bak");
// a name without such a '.' gets the extension appended.
QString replaceExtension(const QString& name, const QString& extension);

// x, y are dist, dir in the polar kinds.
struct ReceptorPoint
{
    double x = 0;
    double y = 0;
    double z = 0;
    double h = 0;
    double f = 0;
};

// Each value "%10.1f". A value that fills its field (below -999999.9 or above 9999999.9, as
// southern northings are) gets a blank before it, so no two numbers ever fuse.
QString receptorLine(std::initializer_list<double> values);
// The first columns (2: x y, 3: x y z, 5: x y z h f) of the point.
QString receptorLine(const ReceptorPoint& point, int columns);

// Replaces the file whole (temporary file and rename); an old file moves to backupPath
// first when one is given.
WriteResult writeReceptorFile(const QString& path, const QVector<ReceptorPoint>& points,
                              int columns, const QString& backupPath = {});
WriteResult writeReceptorLines(const QString& path, const QStringList& lines,
                               const QString& backupPath = {});

// A decimal number with '.' as decimal point, blanks round it allowed; nothing for other
// text.
std::optional<double> readNumber(const QString& text);

// The n-th blank-separated field of a line as a number: -999999 when the line has fewer
// fields; a field that is not a number also gives -999999 and its conversion message
// ("'x' is not a valid floating point value") is appended to badNumbers.
double receptorNumber(const QString& line, int field, QStringList& badNumbers);

// Fields 1 and 2 of a line as x and y, as receptorNumber reads them.
std::pair<double, double> receptorXY(const QString& line, QStringList& badNumbers);

// What to show for the conversion messages of a read: the first one, and how many there
// were when there were more (a damaged file must not bring a message box per line).
QString conversionSummary(const QStringList& badNumbers);

// The field (from 1) of a receptor line of fieldCount numbers that holds the flagpole
// height, as AERMOD reads the line: the fifth of x y z h f, and on flat terrain also the
// third of x y f. 0 for none: AERMOD then takes the run's default height.
int flagpoleField(int fieldCount, bool isElevated);

// A point of a line: x and y from fields 1 and 2 (-999999 when missing), z, h, f from
// fields 3 to 5 (0 when missing). Any kind with two to five columns reads. On flat terrain
// with flagpoles a line of three numbers is x y f.
ReceptorPoint readReceptorPoint(const QString& line, QStringList& badNumbers,
                                bool isFlatWithFlagpoles = false);

// Every line of the file as a point (a blank line is the point (-999999, -999999)). False
// when the file cannot be read.
bool readReceptorFile(const QString& path, QVector<ReceptorPoint>& points,
                      QStringList& badNumbers);

// A point of the plane held as 32-bit floats, as the receptor operations hold coordinates.
struct PlanePoint
{
    float x = 0;
    float y = 0;
};

// dist metres from (x0, y0) in direction dir (degrees clockwise from north), with pi taken
// as 3.14159265 and the result held as 32-bit floats.
PlanePoint polarToCartesian(double x0, double y0, double dist, double dir);
