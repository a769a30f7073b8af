#include "common/fieldguard.h"

#include "qtprinters.h"

#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>


namespace {

// A dialog titled as the program titles it, over an owner window, with a field on a tab.
struct DialogOverWindow
{
    DialogOverWindow()
        : dialog(&owner)
        , tabs(&dialog)
    {
        dialog.setWindowTitle("Particle Size Data");
        auto* sheet = new QWidget;
        tabs.addTab(sheet, "&Sizes");
        field = new QLineEdit(sheet);
        field->setAccessibleName("Diameter");
    }

    QWidget owner;
    QDialog dialog;
    QTabWidget tabs;
    QLineEdit* field = nullptr;
};

} // namespace

// A refusal names the window, the sheet and the field, and what the window works on when
// the window it was opened over tells it; nothing it collected on the way is dropped.
TEST(FieldGuard, ARefusalNamesTheDialogItsSheetAndWhatItWorksOn)
{
    DialogOverWindow none;
    EXPECT_EQ(fieldPlace(none.field), "Particle Size Data, Sizes, Diameter");

    DialogOverWindow overRun;
    setFieldPlace(&overRun.owner, {}, [] { return QString("run 1"); });
    EXPECT_EQ(fieldPlace(overRun.field), "Particle Size Data, Sizes, Diameter (run 1)");
    EXPECT_EQ(fieldRefusal(overRun.field, "'x' is not a number"),
              "Particle Size Data, Sizes, Diameter (run 1): 'x' is not a number");

    DialogOverWindow overPage;
    setFieldPlace(&overPage.owner, "Sources", [] { return QString("run 2, source STK1"); });
    EXPECT_EQ(fieldPlace(overPage.field), "Sources, Particle Size Data, Sizes, Diameter (run 2, source STK1)");

    // A job window's fields name their whole place themselves.
    DialogOverWindow whole;
    setFieldsNamedWhole(&whole.owner);
    EXPECT_EQ(fieldPlace(whole.field, "AERMET job a.inp, Albedo"), "AERMET job a.inp, Albedo");
}
