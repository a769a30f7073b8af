#pragma once
// The model version of the current run, which the input writers work out and the run
// control page and the run page read, and the rules that follow from a version: the model
// versions offered, the version-dependent options and the NAAQS Method box.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What the run control page keeps that other units set and read without the page.
struct RunModelVersion
{
    int modelVersion = 0; // characters 2 to 6 of the run's MODEL, 0 when not a number
};

// Characters 2 to 6 of a MODEL text ("A19191" -> 19191) when all five are digits, else 0.
int ModelVersionOf(const QString& model);

// The model versions offered for a run, with the default model version of the settings among
// them (a new run gets it, so the list must hold it), in order.
QStringList modelChoices(const QString& defaultModel);

// The controls that the version table enables and disables, in the table's order.
enum class VersionControl {
    PVMRM2,
    ARM,
    LOWWIND1,
    LOWWIND2,
    LOWWIND3,
    BETA,
    ALPHA,
    LOW_WIND,
    ORD_DWNW,
    AWMADWNW,
    NaaqsMethod,
};
constexpr int kVersionControls = 11;

enum class Enablement { Off, On, ByPollutant };
using VersionRow = std::array<Enablement, kVersionControls>;

// The version table's row for a model version (every version from 19191 on, 24142 among
// them, takes the row of 19191 to 22112); none for the other versions without a row (0,
// 13350, ...), which rule none of the controls out.
std::optional<VersionRow> versionRow(int modelVersion);

// NAAQS Method is offered for these pollutant texts only: "SO2", "NO2", "PM2.5", "PM25".
bool isNaaqsPollutant(const QString& pollutantText);
// The NAAQS Method box of the Run Control page and the pollutant rule.
bool isNaaqsMethodEnabled(const QString& pollutantText, int modelVersion);
