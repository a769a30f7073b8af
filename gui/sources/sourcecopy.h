#pragma once
// Copies one source of the run base, with its emission-factor, particle and vertex rows, into
// a run: the row work shared by the source page's "Add new Source" and "Import from Other
// Run" and by the main window's run copy.

#include <QString>

class QSqlDatabase;

enum class SourceCopyMode {
    Copy,  // the copy gets the group passed in
    Import // the copy keeps the old source's group
};

// Copies source oldId of run sourceRunId as source newId of run targetRunId, all its rows or
// none. The copy gets a new key, today's DateCreated and no LastModified. A source id the
// source run does not hold copies nothing and succeeds. Returns the database's text on
// failure, an empty text on success.
QString copySource(const QSqlDatabase& database, const QString& targetRunId,
                   const QString& sourceRunId, const QString& newId, const QString& oldId,
                   const QString& group, SourceCopyMode mode);

enum class PlantCopyMode {
    Import, // the run does not hold the id yet
    Update  // the run's source of that id is replaced
};

// Copies source oldId of the plant with its particle, vertex and factor rows as source newId
// of run targetRunId, all or none (an Update keeps the run's old source on failure). The
// plant's factor-row QFLAG is not carried over: the source row brings its own. Returns the
// database's text on failure, an empty text on success.
QString copyFromPlantBase(const QSqlDatabase& database, const QString& targetRunId,
                          const QString& plantId, const QString& newId, const QString& oldId,
                          PlantCopyMode mode);

struct PlantExport
{
    int exported = 0; // sources written to the plant
    QString error;    // the message that ended the export; empty when it went through
};

// Writes every source of the run (all types) into the plant, replacing the plant's rows of
// the same ids, one source at a time: a failure keeps that source's old plant rows and ends
// the export, sources written before it stay. A source gets vertices only with NVERTS > 0,
// and an emission point when the plant has none of that id.
PlantExport exportToPlantBase(const QSqlDatabase& database, const QString& runId,
                              const QString& plantId);
