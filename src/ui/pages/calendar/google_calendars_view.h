#pragma once

#include "core/time/scheduler.h"
#include "ui/kit/view_context.h"
#include "ui/pages/calendar/google_calendars_snapshot.h"

#include <QCoroTask>
#include <QDialog>

class QLabel;
class QScrollArea;

namespace mp {

class Spinner;

// "Add from Google": the Google accounts linked to the user's account on the
// account server and their calendars, each of which can be added as a calendar
// source (its feed address) or removed again; connect another account in the
// browser, or disconnect one. While connecting it lists again every 3 seconds
// until a new account shows, for at most 200 ticks. Work still running when it
// closes finishes on the state but changes nothing here.
class GoogleCalendarsDialog final : public QDialog {
  Q_OBJECT

 public:
  GoogleCalendarsDialog(ViewContext ctx, QWidget* parent);

  const GoogleCalendarsHeld& held() const { return _held; }
  const GoogleCalendarsSnapshot& snapshot() const { return _snap; }
  bool polling() const { return _poll.isActive(); }
  int ticks() const { return _ticks; }

  QCoro::Task<> load(bool quiet = false);
  QCoro::Task<> connectAccount();
  QCoro::Task<> add(GoogleCalendar calendar);
  void remove(const QString& sourceId);
  QCoro::Task<> disconnect(GoogleAccount account);

  // Closing stops the polling; work still running changes nothing here any more.
  void done(int result) override;

 private:
  void tick();
  void render();
  QWidget* buildContent();
  QWidget* accountRows(const GoogleAccountRow& account, QWidget* parent);
  QWidget* calendarRow(const GoogleCalendarRow& row, QWidget* parent);
  std::optional<GoogleCalendar> calendar(std::int64_t account, const QString& id) const;

  ViewContext _ctx;
  GoogleCalendarsHeld _held;
  GoogleCalendarsSnapshot _snap;
  bool _drawn = false;
  bool _closed = false;
  Timer _poll;
  int _ticks = 0;
  bool _quietLoading = false;
  int _wide = 0;  // the content's width
  Spinner* _busy;
  QScrollArea* _scroll;
};

// Shows the dialog over `over`'s window and completes when it closes.
QCoro::Task<> showGoogleCalendars(ViewContext ctx, QWidget* over);

}  // namespace mp
