#pragma once

#include <httplib.h>

#include <string>

namespace tamiro {

// A whole page of the service's own small style around `body` (HTML).
std::string htmlPage(const std::string& title, const std::string& body);

void sendHtml(httplib::Response& res, int status, const std::string& html);

}  // namespace tamiro
