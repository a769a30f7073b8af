#pragma once
// The create scripts of the run base and of the plant base. Their table and column names and
// declared types are a file format every part of the program (and older run bases) rely on
// by name, so they are kept exactly as declared, odd clauses included.

#include <QString>
#include <QStringList>

#include <array>

// Table names in script order; together they are the complete table set of each base.
extern const QStringList kRunBaseTables;
extern const QStringList kPlantBaseTables;

// The run-base script creates the missing tables of the main schema; the plant-base script
// those of the attached schema "plant". Both frame their statements in one transaction.
QString runBaseCreateScript();
QString plantBaseCreateScript();

// The columns of cotab in declaration order.
const QStringList& cotabColumns();

// Columns 220 to 233 of cotab, added to run bases of an earlier schema, in this order.
struct CotabUpgradeColumn
{
    const char* name;
    const char* statement;
};
extern const std::array<CotabUpgradeColumn, 14> kCotabUpgradeColumns;

// Columns added later, for what an imported input file holds: cotab's after column 233,
// and the run base's source columns after LastModified. Opening an older run base adds them.
struct AddedColumn
{
    const char* name;
    const char* declaration;
};
extern const std::array<AddedColumn, 12> kAddedCotabColumns;
extern const std::array<AddedColumn, 1> kAddedSourceColumns;
QString addColumnStatement(const QString& table, const AddedColumn& column);

// The schema version stamped in infodb.ModBaseVersion.
constexpr int kModBaseVersion = 4;
