// Tmain: the commands of the Facility Data menu.

#include "mod.h"

#include "common/modal.h"
#include "common/prompter.h"
#include "facility/Plant.h"
#include "facility/geoform.h"

// The window is a local object, built anew for each command and destroyed on return.
void Tmain::ImportMap1Click()
{
    Tgeoproc geoproc(*Runbase, *this, this);
    showModal(geoproc);
}

// Needs a connection, and does nothing when Plantfrm has not been created.
void Tmain::plantdataClick()
{
    if (!connected) {
        prompter().message("You must be connected to a datastore to access this Function.");
        return;
    }
    if (Plantfrm) {
        showModal(*Plantfrm);
    }
}
