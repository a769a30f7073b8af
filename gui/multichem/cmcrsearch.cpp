#include "cmcrsearch.h"

#include "common/emptypage.h"

TMCSearch::TMCSearch(QWidget* owner)
    : QDialog(owner)
{
    setUpEmptyDialog(this, "Multi Runs Listing");
}
