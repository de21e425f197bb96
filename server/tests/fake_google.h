#pragma once
// Google's OAuth and Calendar API as the account server meets them, on loopback, for the
// server's tests and the program's. It checks every request exactly as Google would take it
// (method, path, query, authorization, body); a request it would refuse is kept in faults().

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mpt {

class FakeGoogle {
public:
  static constexpr const char* clientId = "mirel-test.apps.googleusercontent.com";
  static constexpr const char* clientSecret = "fake-client-secret-1234";
  static constexpr const char* eventsScope = "https://www.googleapis.com/auth/calendar.events";
  static constexpr const char* readScope = "https://www.googleapis.com/auth/calendar.readonly";

  FakeGoogle();
  ~FakeGoogle();
  FakeGoogle(const FakeGoogle&) = delete;
  FakeGoogle& operator=(const FakeGoogle&) = delete;

  // "http://127.0.0.1:PORT": the base of all three of Google's addresses.
  std::string base() const;
  // The lines of server.conf that point the account server here; an empty public address
  // leaves the server on loopback its own.
  std::string serverConf(const std::string& secretFile, const std::string& publicAddress) const;

  // Who consents at the next visits of the consent page, and whether they tick event changes.
  void consentAs(const std::string& subject, const std::string& email, bool allowChanges = true);
  // A calendar of the user: a calendarList entry ("id", "summary", "backgroundColor", "accessRole", "primary").
  void addCalendar(const std::string& subject, nlohmann::json entry, const std::string& timeZone = "Europe/Berlin");
  void addEvent(const std::string& calendar, nlohmann::json event);
  nlohmann::json events(const std::string& calendar) const;

  // Scripted troubles.
  void expireAccessTokens();
  void revokeGrants(const std::string& subject);
  void failCalendarCalls(int status, int count);
  void stallNextCalendarCall();
  void pageSize(int items);
  void deleteAnswers(int status);

  struct Seen {
    std::string method, path, query, authorization, body;
  };
  std::vector<Seen> requests() const;
  std::vector<Seen> requestsTo(const std::string& pathPrefix) const;
  // Requests Google would have refused, each with the reason.
  std::vector<std::string> faults() const;
  // Refresh tokens revoked through the revoke endpoint.
  std::vector<std::string> revoked() const;
  // Every refresh token handed out.
  std::vector<std::string> refreshTokens() const;

  struct State;

private:
  std::shared_ptr<State> state_;
};

}  // namespace mpt
