#pragma once
// The particle size classes of a source (its srcdeps rows) as the particle dialog adds and
// tidies them.

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class QSqlDatabase;

// Adds one empty size class to the source.
QString addParticleRow(const QSqlDatabase& database, int runSrcId);

// Removes the source's size classes that hold no value at all, as an insert left untyped
// leaves them: an empty class would reach the input file as a class of zeros.
QString removeEmptyParticleRows(const QSqlDatabase& database, int runSrcId);

// The message refusing size classes (diameter, mass fraction, density each) of which some
// but not all values are empty: an empty one would reach the input file as 0. Empty when
// every class is whole or all empty (an all-empty class is dropped on saving).
QString partialParticleClasses(const QList<QVariantList>& classes);

// The source's size classes as stored, every column with its key, in their order: what the
// dialog puts back when it is closed without Save.
using ParticleRows = QList<QVariantList>;
std::optional<ParticleRows> readParticleRows(const QSqlDatabase& database, int runSrcId,
                                             QString& error);
// Makes the source's size classes those read: all of them or, on failure, none changes.
QString restoreParticleRows(const QSqlDatabase& database, int runSrcId, const ParticleRows& rows);
