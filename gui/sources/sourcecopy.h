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
