#pragma once
// The corners of a polygon source (its one srcverts row, X1,Y1 .. X20,Y20) as the vertex
// dialog shows and saves them, and the vertex count a polygon may have.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QSqlDatabase;
class QVariant;

inline constexpr int kMinVertices = 3;
inline constexpr int kMaxVertices = 20; // the vertex row holds 20

// The message refusing a vertex count outside 3..20; empty when it fits (or is empty).
QString vertexCountProblem(const QVariant& count);

// The texts of vertices 1..count (x and y; an empty coordinate is an empty text, as is every
// coordinate of a source without a vertex row). No value, with the driver's text in error,
// on failure.
struct VertexTexts
{
    QStringList x;
    QStringList y;
};
std::optional<VertexTexts> loadVertexRow(const QSqlDatabase& database, int runSrcId, int count,
                                         QString& error);

// The first coordinate of the texts that is no number (an empty one included): its vertex
// (from 0), its axis (0 for X, 1 for Y) and why.
struct VertexRefusal
{
    int vertex = 0;
    int axis = 0;
    QString refusal;
};
std::optional<VertexRefusal> vertexTextsRefusal(const VertexTexts& texts);

// Writes vertices 1..n from the texts into the source's row, made when it has none; the other
// columns keep their values. The message naming a text that is no number (an empty one
// included) and its vertex, or the driver's text; empty on success.
QString saveVertexRow(const QSqlDatabase& database, int runSrcId, const VertexTexts& texts);
