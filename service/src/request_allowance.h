#pragma once

#include <string>

#include "app.h"
#include "http_support.h"

namespace tamiro {

// Requests anyone may make without signing in, but which cost the service a
// password hash or send a mail, are counted per client address (an IPv6
// client by its /64) whatever their outcome; beyond the allowance they are
// answered 429 with Retry-After. Each is called once the request has passed
// its cheap checks, just before the costly work.
void admitRegistration(App& app, const httplib::Request& req);
// Counts per client address and per e-mail address asked for, known or not,
// so that the answer says nothing about whether the address has an account.
void admitResetMail(App& app, const httplib::Request& req, const std::string& email);

}  // namespace tamiro
