#pragma once
// The rules of a MULTI base run that need no widget: what makes a run MULTI, and the path of
// its base-run file, which the console programs' control files must hold.

#include <QString>

#include <optional>

// A run is MULTI by its stored pollutant or by the pollutant box's text.
bool isMultiRun(const QString& storedPollutant, const QString& pollutantText);

// The base-run file of a MULTI run: RUNFILE's file name with the extension ".nc1".
QString baseRunFileName(const QString& runFile);
// The limit of a path in the console programs' control files.
constexpr int kMaxBaseRunPathLength = 80;
// True when fullPath fits the control files and folder exists; else shows why, after place
// (the field's, "<page>, <field> (run N)") when one is given.
bool ValidateBaseRunPath(const QString& folder, const QString& fullPath, const QString& place = {});
// Why a typed path is refused as the run's base run path; empty when it is taken.
QString baseRunPathRefusal(const QString& text, const QString& runFile);
// The BASEFILE to store for a typed path: the text itself when it names the base-run file,
// else the file in the typed folder; none (with a message) when it does not pass.
std::optional<QString> typedBaseRunPath(const QString& text, const QString& runFile, const QString& place = {});
// The BASEFILE to store for a chosen folder; none when it does not pass.
std::optional<QString> chosenBaseRunPath(const QString& folder, const QString& runFile, const QString& place = {});
