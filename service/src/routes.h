#pragma once

#include "app.h"
#include "router.h"

namespace tamiro {

void add_account_routes(Router& router, App& app);
void add_record_routes(Router& router, App& app);
void add_organization_routes(Router& router, App& app);
void add_page_routes(Router& router, App& app);

// Finds or creates the account of a Google sign-in and returns an access token.
std::string sign_in_external_user(App& app, const std::string& email, const std::string& first_name,
                                  const std::string& last_name);

}  // namespace tamiro
