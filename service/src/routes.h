#pragma once

#include "app.h"
#include "router.h"

namespace tamiro {

void addAccountRoutes(Router& router, App& app);
void addRecordRoutes(Router& router, App& app);
void addOrganizationRoutes(Router& router, App& app);
void addPageRoutes(Router& router, App& app);
// The pages of the Google sign-in stand-in; only with --google-standin.
void addGoogleStandinPages(Router& router, App& app);

}  // namespace tamiro
