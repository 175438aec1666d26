#pragma once

#include "app.h"
#include "router.h"

namespace tamiro {

void addAccountRoutes(Router& router, App& app);
void addRecordRoutes(Router& router, App& app);
void addOrganizationRoutes(Router& router, App& app);
void addPageRoutes(Router& router, App& app);

// Finds or creates the account of a Google sign-in and returns an access token.
std::string signInExternalUser(App& app, const std::string& email, const std::string& firstName,
                               const std::string& lastName);

}  // namespace tamiro
