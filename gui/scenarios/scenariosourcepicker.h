#pragma once
// The scenario page's "Enter Source Name": the source picker the multi-chemical series shares.

#include "common/sourcepicker.h"
#include "projectdb/ruledfield.h"

class ScenarioSourcePicker : public SourcePicker
{
    Q_OBJECT

public:
    ScenarioSourcePicker(const QStringList& choices, QWidget* owner)
        : SourcePicker(choices, owner)
    {
        takeItems(cbSource);
        takeRule(edemiss, "scenstack.SSTACKEMISS");
    }
};
