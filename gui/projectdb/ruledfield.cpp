#include "ruledfield.h"

#include "common/fieldguard.h"
#include "fieldrules.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

void takeRule(QWidget* field, QLineEdit* edit, const QString& key, std::function<QString(const QString&)> extra,
              std::function<QString()> place)
{
    const ColumnRule rule = fieldRule(key);
    // A key the table lacks leaves the field without a rule, which the look at every
    // window's fields finds.
    if (hasFieldRule(key)) {
        setFieldRuleOf(field, rule);
    }
    // No length cap on the edit: a cap would cut a longer text a file gave it, unseen; a text
    // longer than the rule is refused when the field is left, as every other refusal.
    refuseWhenLeft(
        edit,
        [rule, extra = std::move(extra)](const QString& text) {
            const QString refusal = fieldInput(rule, text).error;
            return refusal.isEmpty() && extra ? extra(text) : refusal;
        },
        std::move(place));
}

} // namespace

void takeRule(QLineEdit* edit, const QString& key, std::function<QString(const QString&)> extra,
              std::function<QString()> place)
{
    takeRule(edit, edit, key, std::move(extra), std::move(place));
}

void takeRule(QComboBox* box, const QString& key, std::function<QString(const QString&)> extra,
              std::function<QString()> place)
{
    takeRule(box, box->lineEdit(), key, std::move(extra), std::move(place));
}

bool holdsTakenText(const QComboBox* box)
{
    const std::optional<ColumnRule> rule = fieldRuleOf(box);
    return !rule || fieldInput(*rule, box->currentText()).error.isEmpty();
}

void takeItems(QComboBox* box)
{
    ColumnRule rule;
    for (int i = 0; i < box->count(); ++i) {
        rule.choices << box->itemText(i);
    }
    setFieldRuleOf(box, rule);
    refuseWhenLeft(box->lineEdit(), [rule](const QString& text) { return fieldInput(rule, text).error; });
}
