#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app.h"
#include "http_support.h"

namespace tamiro {

// Where a sign-in through an outside provider (Google) stands: signed in
// with `token`, or waiting for the second factor of `awaitingAccount`.
struct ExternalSignIn {
  std::string token;
  int64_t awaitingAccount = 0;
};

// Finds or creates the account of an address the provider vouches for. An
// account whose address its holder never proved has what was set up on it
// ended first: its password, two-factor sign-in, sessions and reset links.
// An account with two-factor sign-in gets no token before its second factor.
ExternalSignIn signInExternalUser(App& app, const std::string& email, const std::string& firstName,
                                  const std::string& lastName);

// What the holder of a sign-in waiting for its second factor answered.
struct SecondFactorAnswer {
  std::string oneTimePassword;
  std::string recoverySentence;  // for a lost authenticator; turns two-factor sign-in off
};

// Checks the answer of the account waiting at an outside sign-in, counted
// like the password sign-in's codes, and returns its token. `claim` takes the
// waiting sign-in once the answer is right; when it is gone the answer is
// refused. Throws ApiError: 401 for a wrong answer, 429 while the account or
// address is locked, 400 when the sign-in is gone.
std::string finishExternalSignIn(App& app, const httplib::Request& req, int64_t userId,
                                 const SecondFactorAnswer& answer, const std::function<bool()>& claim);

}  // namespace tamiro
