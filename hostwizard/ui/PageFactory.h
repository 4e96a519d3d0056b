// Which page class serves each role of a page list.
#pragma once

#include "hostwizard/WizardSheetRules.h"
#include "hostwizard/ui/WizardSheet.h"

#include <memory>

// The page for a role; `last` says the page ends its list (Finish in
// place of Next). A role whose page is not built yet gets the placeholder.
std::unique_ptr<CWizardPage> MakeWizardPage(PageRole role, bool last);
