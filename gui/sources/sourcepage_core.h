#pragma once
// The source page's work that needs no widget: what each of the ten source types uses and
// shows, the count of a run's sources per type, adding, deleting and retyping sources, and
// the rate per unit area derived from a source's emission and geometry.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
struct Vertex;

// The parameter columns a type may use, in the order of the type parameter table.
inline const QStringList kTypeParameterColumns = {"STDIA",  "STTEMP", "STVEL",    "SYINIT",
                                                  "SZINIT", "XLEN",   "YLEN",     "ROTATION",
                                                  "PITVOL", "RADIUS", "NVERTS"};

// 1 where the type (kSourceTypes order) uses the column (kTypeParameterColumns order).
using TypeParameterTable = std::array<std::array<int, 11>, 10>;
const TypeParameterTable& typeParameters();

// The columns a change from oldType to newType sets to 0: those the old type uses and the
// new one does not. Empty for a type that is not one of the ten.
QStringList columnsLostByRetype(const QString& oldType, const QString& newType);

// Runs one statement with its values bound in order; the driver's text on failure, else an
// empty text.
QString runBound(QSqlQuery& query, const QString& sql, const QVariantList& values);

// The list filter of one type: " srctp = '<type>'".
QString typeFilter(const QString& type);

// One parameter line of the detail page: the column an edit shows and its label.
struct DetailLine
{
    QString column;
    QString label;
};

// What the detail page shows for a type below the height line.
struct DetailLayout
{
    QVector<DetailLine> lines; // lines 1 to 4, top to bottom
    bool showsAreaRate = false;
    bool showsEndPoint = false;      // "XE (m)" / "YE (m)" on XLEN and YLEN
    bool showsBuildingGroup = false; // the buoyant line's average building dimensions
    bool showsVertexButton = false;
};
DetailLayout detailLayoutOf(const QString& type);

// The number of the run's sources per stored type (all types, the ten and any other); no
// value, with the driver's text in error, when the count fails.
std::optional<QMap<QString, int>> countSourcesByType(const QSqlDatabase& database,
                                                     const QString& runId, QString& error);

// A name typed into the source-name dialog, trimmed and upper-cased in place; the message
// that refuses it, or an empty text.
QString sourceNameProblem(QString& name);

// Whether the run has a source of that id (exact match, any type).
bool hasSource(const QSqlDatabase& database, const QString& runId, const QString& srcId);

// Inserts a new source with run, id, type, group and today's DateCreated; every other column
// keeps its default. The driver's text on failure, else an empty text.
QString insertSource(const QSqlDatabase& database, const QString& runId, const QString& srcId,
                     const QString& type, const QString& group);

// Deletes sources by key with every row that belongs to them (factor, particle, vertex and
// building rows, group memberships), all or none; a failure's text names the source.
QString deleteSources(const QSqlDatabase& database, const QList<int>& runSrcIds);

// Deletes every source of the run (all types) with their child rows, all or none.
QString deleteAllSources(const QSqlDatabase& database, const QString& runId);

// Sets the source's type and zeroes the parameters the new type does not use, all or none.
QString changeSourceType(const QSqlDatabase& database, int runSrcId, const QString& oldType,
                         const QString& newType);

// Deletes the source's emission-factor rows (its variation flag was emptied).
QString deleteEmissionFactors(const QSqlDatabase& database, int runSrcId);

// The stored vertices X1,Y1 .. X20,Y20 of a source; no value when it has no vertex row.
// An empty coordinate reads as 0.
std::optional<std::vector<Vertex>> readVertices(const QSqlDatabase& database, int runSrcId,
                                                QString& error);

// The texts of the detail page's edits a derived rate is read from.
struct RateInputs
{
    QString type; // SRCTP, trimmed
    QString rate, xLength, yLength, radius, vertexCount, width, xs, ys, xe, ye;
};

// What leaving an edit derives: from the emission rate or a size (RateOrSize), or from the
// location, end point or width of a line (LineGeometry, which reads an empty rate as 0).
enum class RateTrigger { RateOrSize, LineGeometry };

struct DerivedRate
{
    std::optional<double> value; // the rate to store; none keeps AEMISS as it is
    QString error;               // a text that is not a number
};

// The emission rate per unit area. vertices: the AREAPOLY source's stored vertices, none
// when it has no vertex row.
DerivedRate deriveAreaRate(RateTrigger trigger, const RateInputs& inputs,
                           const std::optional<std::vector<Vertex>>& vertices);

// The derived rate rounded to 8 significant digits, as it is stored and shown.
double roundedAreaRate(double rate);

// The hourly emission file as the run stores it (HOUREMISFL, 80 characters): relative to the
// project folder when it lies inside it, else the full path; a message when it is too long.
struct StoredPath
{
    QString text;
    QString problem;
};
StoredPath hourlyFileText(const QString& projectDir, const QString& path);
