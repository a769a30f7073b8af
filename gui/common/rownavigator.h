#pragma once
// A row navigator over a table view: buttons for the first, prior, next and last row, and,
// as asked for, insert, delete, edit, post and refresh. The moves act on the view's current
// row and land only on rows the view shows (one it hides is deleted but not yet written); the
// last row fetches every row first. Refresh posts pending edits and reads the table again.
// beforeAction may take over or refuse any button: it returns false when the navigator is not
// to act itself; clicked follows every button the navigator acted on. Delete asks first,
// naming the row.

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <map>

class QPushButton;
class QSqlTableModel;
class QTableView;

class RowNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Refresh };

    RowNavigator(QTableView* view, std::initializer_list<Button> buttons, QWidget* parent);

    // Makes a row of the view current (clamped to the rows there are); a row the view hides
    // gives its place to the next shown one, or the one before.
    void moveTo(int row);
    // Presses a button as the user does.
    void press(Button button);
    QPushButton* button(Button which) const;

    std::function<bool(Button)> beforeAction;
    // Names a row in the question Delete asks ("corner 2 of tier 1 of building 1 BLDA");
    // without it the row is named by its number.
    std::function<QString(int row)> rowName;

signals:
    void clicked(RowNavigator::Button button);

private:
    void act(Button button);
    void refresh(QSqlTableModel& table);
    int shownRow(int row, int step) const;
    void moveToShown(int row);
    QSqlTableModel* model() const;
    int currentRow() const;
    QString nameOfRow(int row) const;

    QTableView* view;
    std::map<Button, QPushButton*> buttons;
};
