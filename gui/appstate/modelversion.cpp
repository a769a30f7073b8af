#include "modelversion.h"

#include "common/numbertext.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr Enablement Off = Enablement::Off;
constexpr Enablement On = Enablement::On;
constexpr Enablement ByPollutant = Enablement::ByPollutant;

struct VersionTableRow
{
    std::initializer_list<int> versions;
    VersionRow row;
};

// PVMRM2, ARM, LOWWIND1, LOWWIND2, LOWWIND3, BETA, ALPHA, LOW_WIND, ORD_DWNW, AWMADWNW,
// NAAQS Method.
const VersionTableRow kVersionTable[] = {
    {{12345, 14134}, {On, On, On, On, Off, Off, Off, Off, Off, Off, Off}},
    {{15181}, {On, On, On, On, On, Off, Off, Off, Off, Off, ByPollutant}},
    {{16216}, {Off, On, On, On, On, On, Off, Off, Off, Off, ByPollutant}},
    {{18081}, {Off, Off, Off, Off, Off, On, On, On, Off, Off, ByPollutant}},
    {{19191, 21112, 22112}, {Off, Off, Off, Off, Off, On, On, On, On, On, ByPollutant}},
};

// Every version from 19191 on takes the last row: AERMOD has not brought back an option it
// dropped (the MODELOPT of 19191, 21112 and 24142 reads no LOWWIND1 to LOWWIND3, ARM or PVMRM2).
constexpr int kFirstVersionOfLastRow = 19191;

} // namespace

QStringList modelChoices(const QString& defaultModel)
{
    QStringList choices = {"A19191", "A22112", "A24142"};
    if (!defaultModel.isEmpty() && !choices.contains(defaultModel)) {
        choices << defaultModel;
        choices.sort();
    }
    return choices;
}

int ModelVersionOf(const QString& model)
{
    // Characters 2 to 6, as many as there are: "A1919" is version 1919.
    const QString version = model.mid(1, 5);
    return IsAllDigits(version) ? version.trimmed().toInt() : 0;
}

std::optional<VersionRow> versionRow(int modelVersion)
{
    if (modelVersion >= kFirstVersionOfLastRow) {
        return std::prev(std::end(kVersionTable))->row;
    }
    for (const VersionTableRow& entry : kVersionTable) {
        if (std::find(entry.versions.begin(), entry.versions.end(), modelVersion)
            != entry.versions.end()) {
            return entry.row;
        }
    }
    return std::nullopt;
}

bool isNaaqsPollutant(const QString& pollutantText)
{
    return pollutantText == "SO2" || pollutantText == "NO2" || pollutantText == "PM2.5"
        || pollutantText == "PM25";
}

bool isNaaqsMethodEnabled(const QString& pollutantText, int modelVersion)
{
    return isNaaqsPollutant(pollutantText) && modelVersion > 12345;
}
