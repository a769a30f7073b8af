#pragma once
// A run base for a test: created with the project's own create and verify functions in a
// temporary database folder, with the plant base attached.

#include "projectdb/runbase.h"
#include "qtprinters.h"

#include <QString>

#include <memory>

// Creates and verifies <databaseDir>/<name>.s3db (and plant.s3db beside it). The test fails
// when the base cannot be made complete.
std::unique_ptr<RunBase> makeRunBase(const QString& databaseDir, const QString& name = "test");

// Inserts a cotab row with the given run id ("%5d" text) and pollutant; returns success.
bool addRun(RunBase& runbase, const QString& runId, const QString& pollutant = "SO2");

// Another program's SQLite database: tables of its own, none of a run base's. With
// writeAheadLog it is kept in write-ahead-log mode, as many programs keep theirs.
QString makeForeignDatabase(const QString& path, bool writeAheadLog = false);

// The run base <databaseDir>/<name>.s3db, with a run, receptor points and the root page of
// its receptor table zeroed, as a failing disk leaves a page: the run base opens and its run
// table reads, the damage shows only where the receptors are read.
QString makeDamagedRunBase(const QString& databaseDir, const QString& name);
