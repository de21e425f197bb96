#pragma once

#include "core/records/record_ptrs.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/pages/calendar/event_dialog_snapshot.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace mp {

class FullWindowForm;
class GoogleCalendarsApi;
class Spinner;
class SwitchTile;

// Shows, creates, edits and deletes one calendar event. Local events are
// stored through the state; events of a Google calendar are saved and deleted
// on the account server and come back through the calendar's refreshed feed;
// events of any other linked address are read-only. It works on a deep copy:
// closing it without saving changes nothing.
class EventDialog : public ReactiveView {
  Q_OBJECT

 public:
  static EventDialog* open(const ViewContext& context, QWidget* over, CalendarEventPtr event, bool isNew);
  // The calendar the last new event was saved into, for the whole run.
  static std::optional<QString>& rememberedCalendar();

  const EventDraft& draft() const { return _draft; }
  EventDialogSnapshot snapshot() const;
  FullWindowForm* form() const { return _form; }
  bool busy() const { return _busy; }
  const std::optional<QString>& error() const { return _error; }

  void setAllDay(bool on);
  void chooseCalendar(const QString& id);
  QCoro::Task<> pickStart();
  QCoro::Task<> pickEnd();
  QCoro::Task<> save();
  QCoro::Task<> remove();
  void makeReminder();

 protected:
  void refresh() override;

 private:
  using GoogleOperation = std::function<QCoro::Task<>(GoogleCalendarsApi&, QString feed)>;

  EventDialog(const ViewContext& context, QWidget* over, CalendarEventPtr event, bool isNew, FullWindowForm* form);
  void buildEditForm();
  void buildReadOnly();
  bool closed() const;
  void close();
  void changed();
  QCoro::Task<std::optional<Time>> pick(Time at);
  QCoro::Task<> googleChange(GoogleOperation operation);
  void deleteLocal();

  ViewContext _context;
  QPointer<QWidget> _over;
  CalendarEventPtr _stored;
  bool _isNew;
  bool _readOnly;
  EventDraft _draft;
  bool _busy = false;
  std::optional<QString> _error;
  FullWindowForm* _form;

  QLineEdit* _title = nullptr;
  QWidget* _calendarRow = nullptr;
  QComboBox* _calendar = nullptr;
  QLabel* _googleRow = nullptr;
  SwitchTile* _allDay = nullptr;
  QPushButton* _start = nullptr;
  QPushButton* _end = nullptr;
  QWidget* _repeatRow = nullptr;
  QComboBox* _repeat = nullptr;
  QLineEdit* _location = nullptr;
  QPlainTextEdit* _description = nullptr;
  QLabel* _alerts = nullptr;
  QLabel* _googleNote = nullptr;
  QLabel* _errorLabel = nullptr;
  Spinner* _spinner = nullptr;
  QPushButton* _delete = nullptr;
};

}  // namespace mp
