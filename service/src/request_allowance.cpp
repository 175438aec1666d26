/*
 * Turns a refusal from the app's request counters into a thrown 429, so a caller that gets past
 * these functions may start the costly work. Registrations draw on one counter keyed by network;
 * reset mails must pass a network counter and then a mailbox one.
 */
#include "request_allowance.h"

#include <algorithm>
#include <chrono>

#include "client_network.h"
#include "validation.h"

namespace tamiro {
namespace {

ApiError tooManyRequests(std::string detail, std::chrono::milliseconds wait) {
  // Rounds up, so that 1200 ms is announced as 2 s and not as a time too early to retry.
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
  return {429, "Auth.TooManyRequests", std::move(detail), {}, static_cast<int>(std::max<int64_t>(seconds, 1))};
}

std::string networkKey(const httplib::Request& req) { return "network:" + clientNetwork(req.remote_addr); }

}  // namespace

void admitRegistration(App& app, const httplib::Request& req) {
  if (const auto wait = app.registrations.take(networkKey(req))) {
    throw tooManyRequests("Too many registrations from this address; try again later.", *wait);
  }
}

void admitResetMail(App& app, const httplib::Request& req, const std::string& email) {
  const std::string network = networkKey(req);
  if (const auto wait = app.resetMailsByAddress.take(network)) {
    throw tooManyRequests("Too many password reset requests from this address; try again later.", *wait);
  }
  if (const auto wait = app.resetMailsByRecipient.take("mailbox:" + validation::lowerAscii(email))) {
    app.resetMailsByAddress.giveBack(network);
    throw tooManyRequests("Too many password reset requests for this e-mail address; try again later.", *wait);
  }
}

}  // namespace tamiro
