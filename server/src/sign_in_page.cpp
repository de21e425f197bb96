/*
 * Builds whole HTML pages as strings, with the style inline so that no other resource is needed.
 * The two public functions compose a body and pass it to a shared frame. The frame escapes the
 * title but inserts the body as it stands, so whoever builds a body must escape each outside value
 * in it.
 */
#include "sign_in_page.h"

#include "http_types.h"

namespace mps {
namespace {

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + htmlEscape(title) + "</title><style>"
         "body{font-family:sans-serif;max-width:26rem;margin:3rem auto;padding:0 1rem;color:#1d2433}"
         "label{display:block;margin-top:1rem}input{width:100%;padding:.5rem;box-sizing:border-box}"
         "button{margin-top:1.5rem;padding:.6rem 1.2rem}.problem{color:#b3261e}"
         "</style></head><body>" + body + "</body></html>\n";
}

}  // namespace

std::string signInForm(const std::string& state, const std::string& device, const std::string& problem) {
  // Only the heading replaces an empty device name; the hidden field below still sends it back
  // empty.
  std::string body = "<h1>Sign in to link " + htmlEscape(device.empty() ? std::string("this device") : device) + "</h1>";
  if (!problem.empty()) body += "<p class=\"problem\">" + htmlEscape(problem) + "</p>";
  // The relative action resolves against the page's own address, so the form also works below a
  // path prefix. The hidden fields carry state and device through the post.
  body += "<form method=\"post\" action=\"start\">"
          "<input type=\"hidden\" name=\"state\" value=\"" + htmlEscape(state) + "\">"
          "<input type=\"hidden\" name=\"device\" value=\"" + htmlEscape(device) + "\">"
          "<label>E-mail address<input type=\"email\" name=\"email\" autocomplete=\"username\" required></label>"
          "<label>Password<input type=\"password\" name=\"password\" autocomplete=\"current-password\" required></label>"
          "<button type=\"submit\">Sign in</button></form>";
  return page("Sign in to Mirel Pindle", body);
}

std::string signInOutcome(const std::string& title, const std::string& sentence) {
  return page(title, "<h1>" + htmlEscape(title) + "</h1><p>" + htmlEscape(sentence) + "</p>");
}

}  // namespace mps
