#pragma once
// The own source list of a scenario (scenstack) or of a multi-chemical run (mcstack): one
// row per source with one emission in g/s. What both series do with it alike is here: the
// base run's sources offered for a new row, rows added and removed, and the plant base's
// emissions read into the list and the list saved into the plant base. A chemical is
// always matched as a whole name, never as a part of a longer one. Every value is bound;
// a command that writes several rows lands whole or not at all.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The table of a source list and its columns; only the fixed lists below exist.
struct SourceList
{
    const char* table;
    const char* id;       // row key, assigned by the database
    const char* owner;    // the scenario's mrunID or the MC run's mcrunID
    const char* source;   // source id
    const char* type;     // source type
    const char* emission; // g/s, may be NULL
};

inline constexpr SourceList kScenarioSourceList{"scenstack", "sstackID", "sstackMRUNID", "sstackSourceID",
                                                "sstackSrcType", "sstackEmiss"};
inline constexpr SourceList kMcSourceList{"mcstack", "mcstackID", "mcstackMCRUNID", "mcstackSourceID",
                                          "mcstackSrcType", "mcstackEmiss"};

// "%-12s" of the source id + " : " + the type, one per source of the base run, as the
// source picker offers them.
bool baseSourceChoices(QSqlDatabase db, const QString& baseRunId, QStringList& choices, QString& error);

// The source id (characters 1-12) and type (from character 16) of a picker line, trimmed.
struct SourceChoice
{
    QString sourceId;
    QString type;
};
SourceChoice sourceOfChoice(const QString& line);

// An emission typed by the user: empty text is no emission (NULL); false for other text
// that is not a finite number.
bool emissionOfText(const QString& text, QVariant& emission);

// From Base Run: a row for each source of the base run, at its stored rate (MEMISS), that the
// list does not hold yet (ids compared without blanks and letter case), in order of source id;
// a list that holds them all gains nothing. added and kept count the sources added and those
// the list held already.
bool appendBaseRunSources(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& baseRunId,
                          int& added, int& kept, QString& error);
// What From Base Run says of what it did; empty where it added every source of the base run.
QString baseRunImportNote(const QString& baseRunId, int added, int kept);

bool insertListSource(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& sourceId,
                      const QString& type, const QVariant& emission, QString& error);
// The owner's rows of these keys (the list's id column); another row of the same source stays.
bool deleteListRows(QSqlDatabase db, const SourceList& list, qint64 ownerId, const std::vector<qint64>& rowIds,
                    QString& error);

// The plant's emission points that emit exactly this chemical (letter case counts) replace
// the owner's rows, with the stored emissions.
bool importPlantStacks(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& plantId,
                       const QString& chemical, QString& error);
// Each row's emission becomes the plant's emission of the chemical from that source, NULL
// where the plant has none; nothing changes when the plant has no emission of it at all.
// The chemical matches a stored name as a whole, trimmed, letters A-Z without regard to case.
// A failed count reads "Error in SQL Operation " + the driver's text.
bool importPlantEmissions(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& plantId,
                          const QString& chemical, QString& error);
bool plantHasEmissionPoints(QSqlDatabase db, const QString& plantId, bool& hasPoints, QString& error);
// The owner's rows as the plant's emissions of the chemical: where the plant has emission
// points, a source it lacks gets one point; a stored emission of the chemical (matched as
// above) is updated, a missing one added. Saving again updates what the last save added.
bool saveEmissionsToPlant(QSqlDatabase db, const SourceList& list, qint64 ownerId, const QString& plantId,
                          const QString& chemical, QString& error);
