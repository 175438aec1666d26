/*
 * Builds a complete HTML document with inline styling, and puts HTML on a response with its status
 * and a UTF-8 content type.
 */
#include "html_page.h"

#include "http_support.h"

namespace tamiro {

// Only the title is escaped; the body goes in as markup, so callers must escape any text they
// place in it.
std::string htmlPage(const std::string& title, const std::string& body) {
  return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width,initial-scale=1\"><title>" +
         htmlEscape(title) +
         "</title><style>body{font:16px/1.5 system-ui,sans-serif;max-width:40rem;margin:3rem auto;padding:0 1rem;"
         "color:#18181b}label{display:block;margin:.75rem 0 .25rem}input{width:100%;padding:.5rem;box-sizing:"
         "border-box}button{margin-top:1rem;padding:.5rem 1.5rem}.error{color:#b91c1c}</style></head><body>" +
         body + "</body></html>";
}

void sendHtml(httplib::Response& res, int status, const std::string& html) {
  res.status = status;
  res.set_content(html, "text/html; charset=utf-8");
}

}  // namespace tamiro
