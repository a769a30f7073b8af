#pragma once
// The particle data of one source as the particle dialog edits it: its size classes (srcdeps
// rows) and its fine-particle pair FINEFRACT / FINEDIAM, read when the dialog opens and
// stored only by its Save.

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QSqlDatabase;

// One size class: the texts shown and typed, and the stored scavenging coefficients (not
// shown), which a save keeps.
struct ParticleClass
{
    QString diameter;
    QString massFraction;
    QString density;
    QVariant liquidScavenging;
    QVariant iceScavenging;
};

struct ParticleData
{
    QList<ParticleClass> classes; // in their stored order
    QString fineFraction;
    QString fineDiameter;
};

// The source's stored particle data; no value, with the driver's text in error, on failure.
std::optional<ParticleData> readParticleData(const QSqlDatabase& database, int runSrcId,
                                             QString& error);

// The message refusing the data, naming the size class or fine-particle field: a value that
// is no number, a class with some but not all of its values, half a fine-particle pair (an
// empty value would reach the input file as 0, or drop its partner). Empty when it can be
// stored; a class with no value at all is left out.
QString particleDataProblem(const ParticleData& data);

// Makes the source's size classes and fine-particle pair those given, in one transaction
// (the classes in the order given, classes without any value left out). The refusal of
// particleDataProblem or the driver's text, and nothing stored; empty on success.
QString saveParticleData(const QSqlDatabase& database, int runSrcId, const ParticleData& data);
