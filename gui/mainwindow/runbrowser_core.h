#pragma once
// The source list of the run browsers: the sources of one run, to pick some of them.

#include <QString>

class QSqlDatabase;
class QSqlQuery;
class QSqlQueryModel;

// Fills model with SRCID, SRCTP, SRCGRP, XS and YS of the run's sources, in the order they
// were added. False (model empty) when the query fails.
bool listRunSources(QSqlQueryModel& model, const QSqlDatabase& database, const QString& runId);

// Runs a prepared query with its values bound and hands every row of it to model. False
// (model empty) when it fails.
bool fillModel(QSqlQueryModel& model, QSqlQuery&& query);
