#pragma once
// Inventory import: a plant's inventory emissions read from an inventory CSV file or from
// the table scenemiss of an inventory database, checked whole, then stored in place of the
// plant's earlier ones in one transaction.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <vector>

class RunBase;

struct InventoryRow
{
    QString species;
    QString cas;
    QString releasePoint;
    QString releaseType;
    QVariant emission; // a number, or NULL where the inventory database holds none
};

// Splits one CSV record: commas separate, a field that begins with a double quote runs to
// its closing quote (a doubled quote inside stands for one), fields are not trimmed.
QStringList SplitCsvRecord(const QString& line);

// Reads an inventory CSV file: a byte-order mark chooses the encoding, CR, LF or CR LF end
// the lines, a line whose first field is empty is skipped. False with the message in error
// (naming the line) when the file cannot be read or a line has no numeric emission.
bool ReadInventoryCsv(const QString& path, std::vector<InventoryRow>& rows, QString& error);

// Replaces the plant's rows of plant.inv_emiss (scenario 0, type "permit"), all or none.
// The message of a failure holds the program's prefix.
bool StoreInventory(const QSqlDatabase& db, const QString& plantId,
                    const std::vector<InventoryRow>& rows, QString& error);

// "Import CSV": asks for the file, checks and stores it and shows the outcome. True when
// the plant's inventory was replaced.
bool ImportInventoryCsv(RunBase& runbase, const QString& projectDir, const QString& plantId);

// "Import SQL": reads the rows of one scenario and use from the inventory database (opened
// read-only, closed again whatever the outcome), stores them and shows the outcome.
bool ImportInventoryDatabase(RunBase& runbase, const QString& plantId, QString file,
                             const QString& scenario, const QString& use);
