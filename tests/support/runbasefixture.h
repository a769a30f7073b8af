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
