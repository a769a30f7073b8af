#pragma once
// The series' "Enter Source Name": the source picker the scenario page shares.

#include "common/sourcepicker.h"
#include "projectdb/ruledfield.h"

class MultiChemicalSourcePicker : public SourcePicker
{
    Q_OBJECT

public:
    MultiChemicalSourcePicker(const QStringList& choices, QWidget* owner)
        : SourcePicker(choices, owner)
    {
        takeItems(cbSource);
        takeRule(edemiss, "mcstack.MCSTACKEMISS");
    }
};
