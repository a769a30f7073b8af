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

// Writes vertices 1..n from the texts into the source's row, made when it has none; the other
// columns keep their values. The message naming a text that is no number (an empty one
// included) and its vertex, or the driver's text; empty on success.
QString saveVertexRow(const QSqlDatabase& database, int runSrcId, const VertexTexts& texts);
