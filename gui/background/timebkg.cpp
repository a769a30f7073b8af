/*
 * Fixes keyword and ozone mode at construction; without an owner the mode is not ozone.
 */
#include "timebkg.h"

#include "common/emptypage.h"

TTbkgform::TTbkgform(const QString& variationKeyword, QWidget* owner)
    : QDialog(owner)
    , keyword(variationKeyword)
    , isOzone(owner && owner->objectName() == "bozone")
{
    setUpEmptyDialog(this, "Background Values");
}
