#include "mainwindow/lockedinput.h"

#include "common/columnedit.h"
#include "common/pagewidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A sheet as the run pages build them, with its controls in a group box.
struct Sheet
{
    Sheet()
    {
        QWidget* content = sheetContent(sheet);
        auto* group = new QGroupBox("Group", content);
        auto* rows = new QVBoxLayout(group);
        for (QWidget* control : std::initializer_list<QWidget*>{box, check, path, field, command}) {
            control->setParent(group);
            rows->addWidget(control);
        }
        formOfSheet(sheet)->addRow(group);
    }

    QTabWidget pages;
    QWidget* sheet = addFormSheet(&pages, "Sheet");
    QComboBox* box = new QComboBox;
    QCheckBox* check = new QCheckBox("Option");
    QLineEdit* path = new QLineEdit;
    ColumnEdit* field = new ColumnEdit("TITLEONE", nullptr);
    QPushButton* command = new QPushButton("... Edit Values");
    LockedInput lock;
};

} // namespace

// Locked, a sheet's value controls are disabled or read-only however deep they sit, and what
// the page's rules set meanwhile comes back with the unlocking; commands and the data-aware
// edits (which the run lock makes read-only itself) are left alone.
TEST(LockedInput, KeepsTheControlsLockedAndTheirRulesStatesForTheUnlocking)
{
    Sheet s;
    s.box->setEditable(true);
    s.check->setEnabled(false); // a rule's own state before the lock
    s.lock.setLocked(s.sheet, true);
    EXPECT_FALSE(s.box->isEnabled());
    EXPECT_FALSE(s.check->isEnabled());
    EXPECT_TRUE(s.path->isReadOnly());
    EXPECT_TRUE(s.command->isEnabled());
    EXPECT_TRUE(s.field->isEnabled());
    EXPECT_FALSE(s.field->isReadOnly());

    // The page's rules, while the run is locked.
    s.box->setEnabled(true);
    setEnabledUnderLock(s.check, true);
    s.path->setReadOnly(false);
    EXPECT_FALSE(s.box->isEnabled());
    EXPECT_FALSE(s.check->isEnabled());
    EXPECT_TRUE(s.path->isReadOnly());
    EXPECT_TRUE(isEnabledApartFromLock(s.box));
    EXPECT_TRUE(isEnabledApartFromLock(s.check));
    setEnabledUnderLock(s.box, false);
    EXPECT_FALSE(isEnabledApartFromLock(s.box));

    s.lock.setLocked(s.sheet, false);
    EXPECT_FALSE(s.box->isEnabled());
    EXPECT_TRUE(s.check->isEnabled());
    EXPECT_FALSE(s.path->isReadOnly());
    EXPECT_EQ(isEnabledApartFromLock(s.check), s.check->isEnabled());

    // Unlocked, the rules act at once.
    setEnabledUnderLock(s.box, true);
    EXPECT_TRUE(s.box->isEnabled());
}
