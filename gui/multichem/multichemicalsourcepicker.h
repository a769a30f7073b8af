#pragma once
// The series' "Enter Source Name": the source picker the scenario page shares.

#include "common/sourcepicker.h"

class MultiChemicalSourcePicker : public SourcePicker
{
    Q_OBJECT

public:
    using SourcePicker::SourcePicker;
};
