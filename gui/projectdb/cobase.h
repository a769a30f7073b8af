#pragma once
// The data module: the one connection to the current run base with the plant base attached
// as schema "plant", one model per view the forms show, and the SQL services the other
// subsystems call. All SQL goes through it or through units handed its connection.
// Failures are shown through the prompter with the program's texts and kept in lastError().

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSqlQueryModel;
class QSqlRecord;
class QSqlTableModel;

class TRunbase
{
public:
    TRunbase();
    ~TRunbase();
    TRunbase(const TRunbase&) = delete;
    TRunbase& operator=(const TRunbase&) = delete;

    // Folder of the run bases and of plant.s3db (the main window's databaseDir).
    void setDatabaseDir(const QString& dir) { databaseFolder = dir; }
    QString databaseDir() const { return databaseFolder; }

    // Connects <databaseDir>/<name>.s3db (creating an empty file when missing), foreign keys
    // on. An open connection is closed first.
    bool open(const QString& name);
    // Closes every view, detaches the plant base and disconnects.
    void close();
    bool isOpen() const;
    // The run base's name (file name without ".s3db"); empty when none is connected.
    QString databaseName() const;
    // The connection (fdcRunBase) for prepared queries of other units.
    QSqlDatabase database() const;
    // The driver's text of the last failure.
    QString lastError() const { return lastErrorText; }

    // Schema: creating, verifying and upgrading both bases.
    bool RunBaseExists(const QString& name) const;
    bool CreateRunBase(const QString& name);
    bool VerifyRunBase(const QString& name);
    static bool SameTableSet(const QStringList& first, const QStringList& second);
    bool CreateRunBaseTables(const QString& name);
    bool CreatePlantBaseTables(const QString& schema);
    // schema "AER" (run base) or "Plant" (plant base); the table name exactly.
    bool TableExists(const QString& schema, const QString& table);
    // Adds whichever of cotab's newer columns are missing, by name, in one transaction.
    bool UpgradeCotab(int requiredVersion);
    // infodb.ModBaseVersion of the first row; 0 when there is no table, row or value.
    int ReadModBaseVersion();

    // SQL services.
    // Runs a fixed script text (several statements allowed); never pass values in it.
    bool ExecuteSQL(const QString& sql);
    bool IsPlantAttached();
    bool AttachPlant();
    bool DetachPlant();

private:
    bool runScript(const QString& sql);
    bool fail(const QString& errorText);
    bool failWithMessage(const QString& message, const QString& errorText = {});
    std::optional<QStringList> tableNames(const QString& schema);
    bool stampVersion();

    QString databaseFolder;
    QString connectionName;
    QString lastErrorText;
};
