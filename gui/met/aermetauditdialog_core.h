#pragma once
// The QA audit settings of one data kind of an AERMET job (surface, upper air, onsite): the
// grid of variables with their bounds, seeded from the built-in tables or from the job's
// QA audit file, and the AUDIT, NO_MISSING and RANGE entries it adds to the record.

#include "common/gridcsv.h"

#include <QString>
#include <QStringList>

struct AermetJob;

enum class AuditKind { None, Surface, UpperAir, Onsite };

// By the dialog's caption: "Surface audit", "Upperair audit", "Onsite audit".
AuditKind auditKindOf(const QString& caption);

// "Variable", "Description", "Units", "Type", "Missval", "Lbound", "Ubound", "Inc", "Mess".
const QStringList& auditHeaders();
// The built-in tables: nine texts per variable, in the header order.
const StringGrid& surfaceTable();
const StringGrid& upperAirTable();
const StringGrid& onsiteTable();
const StringGrid& onsiteLevelTable(); // once per onsite height, named TT01, WD01, ...

// <project>/mruns/<stem>_qasurf.csv, _qaupper.csv or _qaonsite.csv; empty for None.
QString auditFilePath(const AermetJob& job, const QString& projectDir, AuditKind kind);

// The header row and the kind's default rows (onsite: its table, then the level table per
// height of onsite.heightCount).
StringGrid defaultAuditGrid(AuditKind kind, int heightCount);
// The grid the dialog shows: the QA audit file when it exists, else the defaults, showing
// what the job's lists hold (a variable audited, not missing, its range entry's bounds). A
// saved file was stored with the lists, so a variable they leave out shows unticked with the
// default range; the defaults only propose what a Save adds.
StringGrid auditGrid(const AermetJob& job, const QString& projectDir, AuditKind kind);

// Whether a column of the grid holds a whole number AERMET reads (Missval, Lbound, Ubound).
bool isAuditNumberColumn(int column);
// The key in the table of field rules of a column: "aermet.RANGE" for the bounds and the
// missing value, "aermet.RANGE_INCLUSION" for the Type, "aermet.AUDIT" and
// "aermet.NO_MISSING" for Inc and Mess, "aermet.DESCRIPTION" and "aermet.UNITS"; empty for
// the variable's name.
QString auditColumnKey(int column);
// The refusal of a text typed into a cell of the column: what its rule and its keyword's form
// refuse (a Type other than "<" or "<=", an Inc or Mess other than "v" or empty, a bound or
// missing value that is no whole number, a line end), and an empty Type, bound or missing
// value, which RANGE needs; empty when the cell takes it.
QString auditCellRefusal(int column, const QString& text);
// "<caption>, <variable>, <column>" of a cell: "Upperair audit, UAPR, Lbound".
QString auditCellName(AuditKind kind, const StringGrid& grid, int row, int column);
// "AERMET job <run file>, <caption>, <variable>, <column>: <why>" for the first cell the
// grid may not hold (auditCellRefusal); empty when there is none.
QString auditGridProblem(const AermetJob& job, AuditKind kind, const StringGrid& grid);

// Makes the kind's lists hold the grid's choices: audited variables, those not flagged as
// missing, and a range entry for every row that differs from its default (blanks are no
// difference). A variable unticked, reporting missing values or back at its defaults leaves
// its list; a name already listed is not added again and a variable's range entry is
// replaced. Variables the grid has no row for keep their entries. Returns a notice for each
// choice a full list could not take.
QStringList storeAuditChoices(AermetJob& job, AuditKind kind, const StringGrid& grid);
