#pragma once
// Runs AERMOD would refuse, told before it runs: the writers refuse them with the field to
// put right, and the run status checks name them too. Each check takes plain values.

#include "aermodinput/runinputtables.h"

#include <QString>

// The first value of the run's deposition parameters (table depos) that AERMOD's GASDEPOS,
// GDSEASON or GDLANUSE line would refuse, named where the deposition dialog shows it
// ("Control Specs, Deposition Parameters, Monthly Vegetation Category, Mar"); nothing when
// AERMOD takes them all. pollutant is the input's pollutant id: AERMOD puts its own value in
// place of a 0 for a few pollutants.
UnreadValue gasDepositionRefusal(const RowValues& depos, const QString& pollutant);

// AERMOD stops at an urban run none of whose sources is urban (a missing URBANSRC, E130).
inline const QString kUrbanRunField = "Control Specs, Run Options, URBAN";
inline const QString kNoUrbanSource = "no source the input file holds is marked Urban on the Sources page, and "
                                      "AERMOD refuses an urban run without one: mark a source Urban or untick URBAN";

// The refusal of a sector's values (chemical "O3" for ozone) short of one its variation reads
// ("season 2" has no row, or a value of it is empty): AERMOD stops at a BACKGRND line short
// of values (E201); or of a value below 0, which BACKGRND and O3VALUES refuse (E209). Named
// where the values are kept (the ozone's editor for isOzone); nothing when the lines take
// them all.
UnreadValue backgroundSectorRefusal(const QString& chemical, int sector, const QString& flag,
                                    const BackgroundSector& periods, bool isOzone = false);

// The refusal of a stored or typed value of a source's column as AERMOD reads it for the
// source's type: the column's rule for the type (an AREA's or OPENPIT's sides are not
// negative, a LINE's width is 1 m or more), and a stack temperature (Celsius) AERMOD stops
// at, above 0 K and below 200 K. A number the value is not, or no value, is refused as
// numberRefusal refuses it; empty when AERMOD reads it.
QString sourceValueRefusal(const QString& type, const QString& column, const QVariant& value);

// AERMOD stops at an OPENPIT source released above its pit's effective depth, the volume
// over the area (E322): where and why, named as the Sources page shows it; nothing when the source is no pit or its height is within the depth.
UnreadValue openPitDepthRefusal(const SourceRecord& source);
