#pragma once
// The tables the AERMOD input writer reads, as plain values: the run's cotab row, its
// sources with their particle, emission-factor and vertex rows, its depos row and the
// plant's background values. Every value is bound; a failure returns the driver's text.

#include "aermodinput/aermodlines.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

class QSqlQuery;

#include <optional>
#include <vector>

// Why a value a line needs is refused when the run base holds none.
inline const QString kNoValueStored = "no value is stored, and the input file would take it as 0";

// Why a stored value cannot stand where a keyword reads a number: none is stored (NULL, an
// empty or a blank text: the run base keeps '' where a page never wrote NULL), it is a text
// that is no number, or (given the column's key in the table of field rules, "source.HT")
// a number the keyword refuses. Empty when the keyword reads it.
QString numberRefusal(const QVariant& value, const QString& ruleKey = {});

// One row read by column name with the data module's rules: a NULL text reads as the
// empty text, a NULL number as 0, a NULL bit as false.
class RowValues
{
public:
    RowValues() = default;
    explicit RowValues(QSqlRecord record) : record(std::move(record)) {}

    QString text(const char* column) const;
    QVariant value(const char* column) const { return record.value(QString::fromLatin1(column)); }
    double number(const char* column) const;
    bool bit(const char* column) const;
    // Invalid when NULL or not a date-time.
    QDateTime dateTime(const char* column) const;
    // NULL, an empty or a blank text.
    bool isEmpty(const char* column) const;
    // Not empty, not "NULL" and not blanks only.
    bool isSet(const char* column) const;
    QSqlRecord sqlRecord() const { return record; }

private:
    QSqlRecord record;
};

// A stored value a keyword needs that reads as no number: where it is, and numberRefusal's why.
struct UnreadValue
{
    QString field;
    QString refusal;
    bool isFound() const { return !refusal.isEmpty(); }
};

// A source row of the run base or the plant base as the line builders take it.
SourceRecord sourceRecordOf(const RowValues& row);

// Each reader returns false, with the driver's text in lastError(), when its query fails.
class RunInputTables
{
public:
    explicit RunInputTables(QSqlDatabase db) : db(std::move(db)) {}

    // The cotab row of the run; a missing run is a failure too.
    bool cotabRow(const QString& runId, RowValues& row);
    // Sources of the run in SRCID order.
    bool runSources(const QString& runId, std::vector<SourceRecord>& sources);
    // Size classes of a source, in stored order. The first diameter, mass fraction or density
    // that holds no number is named in unread ("size class 2, Mass Fraction"), with why.
    bool particles(qint64 runSourceId, std::vector<ParticleRow>& rows, UnreadValue& unread);
    bool emissionFactors(qint64 runSourceId, std::optional<EmissionFactorRow>& row);
    // The stored vertices X1,Y1 .. X20,Y20 of a source.
    bool vertices(qint64 runSourceId, std::optional<std::vector<Vertex>>& vertices);
    // The first of the columns that holds no number in the source's row of the table (its
    // first row, as the readers take it), with why; nothing when each holds one or there is
    // no row. The table and columns are the writer's fixed texts.
    bool unreadColumn(const QString& table, qint64 runSourceId, const QStringList& columns,
                      UnreadValue& unread);
    bool deposRow(const QString& runId, std::optional<RowValues>& row);
    bool setAreaEmission(qint64 runSourceId, double aemiss);
    // Period keys (sector - 1) x 20 + 1 .. 18 of plant.bckval; the first row of a key counts.
    bool backgroundSector(const QString& plant, const QString& chemical, int sector,
                          BackgroundSector& values);

    // What an imported input file said beyond the columns: a source's building dimension
    // lines (keyword, 36 values as text), the run's further group memberships (group, member)
    // and its kept keyword lines, all in stored order.
    bool buildingDimensions(qint64 runSourceId, std::vector<std::pair<QString, QString>>& rows);
    bool groupMemberships(const QString& runId, std::vector<std::pair<QString, QString>>& rows);
    bool keptLines(const QString& runId, std::vector<KeptLine>& rows);
    bool hasFlatSources(const QString& runId, bool& hasFlat);
    // Whether a source of the run has particle size classes or METHOD_2 data of its own.
    bool hasSourceParticles(const QString& runId, bool& hasParticles);

    QString lastError() const { return error; }

private:
    bool failed(const QString& text);
    // Runs a query with one bound value.
    bool run(QSqlQuery& query, const QString& sql, const QVariant& value);
    // Runs it and gathers the first two columns of its rows as text.
    bool textPairs(const QString& sql, const QVariant& value, std::vector<std::pair<QString, QString>>& rows);

    QSqlDatabase db;
    QString error;
};
