#pragma once
// The data-aware controls of a page: each shows one column of a table cursor's current row
// and writes edits back into that row of the table (the page's owner posts them). The cursor
// decides the row, so the controls follow it however it moves. A typed text is checked
// against its column before it is stored: a number column takes only a number, a text column
// at most its size; what is refused is never stored, its one message names the page, the
// field and the run (setFieldPlace on the page), and the field keeps it as every typed text
// is kept (typedentry.h); left with its row (the cursor moves), the field shows the stored
// value again; read again under it, its row leaves a text being typed to the user (stored
// when the field is left). Every control showing a column is
// refreshed when any of them, or any code, changes it. A column that holds a stored path
// ("met\x.sfc") is shown with '/' and keeps its stored text until another path is typed.

#include "columnrule.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TableCursor;

class FieldBinding : public QObject
{
    Q_OBJECT
public:
    // When a combo box writes its column: when it is left (or a list item is picked), or on
    // every change of its text (a text refused when the box is left puts back what the column
    // held before the user changed it, and the box shows it).
    enum class Write { OnLeave, OnChange };

    FieldBinding(TableCursor& cursor, QObject* parent);

    // kind takes the place of what the column declares, for a text column that holds a number.
    void bind(QLineEdit* edit, const QString& column, std::optional<ColumnKind> kind = {});
    void bind(QComboBox* box, const QString& column, Write write = Write::OnLeave);
    void bind(QCheckBox* box, const QString& column);
    // Names the page holding the controls in the messages refusing them, with the run of the
    // cursor's row: "<page>, <sheet>, <field> (run <id>)".
    void setPlace(QWidget* page, const QString& pageName);

    // A rule of the page beyond what the column holds: the message refusing a value, or an
    // empty text. It is asked like the column's own check, after it.
    using Check = std::function<QString(const QVariant&)>;
    void setCheck(QWidget* control, Check check);
    // An editable combo box whose keyword reads only its items: another typed text is refused
    // (an emptied box stores no value).
    void takeOnlyItems(QComboBox* box);
    // The characters a text field takes in place of its column's declared size (a column
    // declared for two-digit years that holds four).
    void setTextSize(QWidget* control, int characters);
    // Shows the cursor's current row in every control (empty while there is none).
    void show();
    // Writes a value into the current row; false while there is none or nothing changed.
    bool write(const QString& column, const QVariant& value);
    QVariant value(const QString& column) const;
    // Takes what is typed into a bound edit or combo box as a command would: false when the
    // column cannot hold it (the message is shown and the control keeps the focus).
    bool commit(QWidget* control);

    TableCursor& cursor() const { return rowCursor; }

private:
    struct Binding
    {
        QWidget* control;
        QLineEdit* text; // the edit, or the combo box's edit; null for a check box
        QString column;
        std::optional<ColumnKind> kind;
        Check check;
        int size = 0; // characters in place of the column's size; 0: the column's
        QStringList choices = {}; // the only texts taken, in place of the column's
        bool writesOnChange = false;
    };

    void add(const Binding& binding);
    void guard(QWidget* control, QLineEdit* text);
    QString refusalOf(const Binding& binding, const QString& typed);
    bool writeTyped(QWidget* control);
    const Binding* find(const QObject* control) const;
    ColumnRule ruleOf(const Binding& binding);
    QString ruleKey(const Binding& binding) const;
    void loadRules();
    void showBinding(const Binding& binding);
    // The stored value as the control shows it.
    QString shownText(const Binding& binding);
    void showChanged(int firstColumn, int lastColumn);
    void showRow();
    void commitTyped();
    static FieldInput checked(const Binding& binding, FieldInput input);

    TableCursor& rowCursor;
    std::vector<Binding> bindings;
    QHash<QString, ColumnRule> rules;
    QString rulesSource; // database and table the rules were read from
    // What the run held before the user's first change of a control writing on every change,
    // until its text is committed or put back.
    QHash<const QWidget*, QVariant> heldValues;
    // A control whose refused text stays shown while its column is written back.
    const QWidget* keptShowing = nullptr;
    QVariant shownKey; // of the row the controls show
    // What each field was given to show: another text in it is being typed.
    QHash<const QWidget*, QString> shownTexts;
};
