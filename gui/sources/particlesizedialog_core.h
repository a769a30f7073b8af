#pragma once
// The particle size classes of a source (its srcdeps rows) as the particle dialog adds and
// tidies them.

#include <QString>

class QSqlDatabase;

// Adds one empty size class to the source.
QString addParticleRow(const QSqlDatabase& database, int runSrcId);

// Removes the source's size classes that hold no value at all, as an insert left untyped
// leaves them: an empty class would reach the input file as a class of zeros.
QString removeEmptyParticleRows(const QSqlDatabase& database, int runSrcId);
