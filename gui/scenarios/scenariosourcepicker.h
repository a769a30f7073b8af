#pragma once
// The scenario page's "Enter Source Name": the source picker the multi-chemical series shares.

#include "common/sourcepicker.h"

class ScenarioSourcePicker : public SourcePicker
{
    Q_OBJECT

public:
    using SourcePicker::SourcePicker;
};
