#include "ui/shell/section_pages.h"

#include "ui/kit/readable.h"
#include "ui/pages/devices/devices_page_view.h"
#include "ui/pages/calendar/calendar_page_view.h"
#include "ui/pages/assistant/assistant_page_view.h"
#include "ui/pages/history/history_view.h"
#include "ui/pages/inbox/inbox_view.h"
#include "ui/pages/notes/notes_page_view.h"
#include "ui/pages/phone/phone_page_view.h"
#include "ui/pages/reminders/reminders_view.h"
#include "ui/pages/shopping/shopping_page_view.h"
#include "ui/pages/today/today_view.h"
#include "ui/settings/frame/settings_page.h"
#include "ui/shell/section_placeholder.h"
#include "ui/shell/sections.h"

namespace mp {

namespace {
QVariant optional(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }
}  // namespace

SectionPages::SectionPages(PageContext context, const ShellFields& fields, QWidget* parent)
    : QStackedWidget(parent), _context(std::move(context)), _askCount(fields.askCount) {
  setObjectName(QStringLiteral("sectionPages"));
  for (int i = 0; i < kSectionCount; ++i) addWidget(make(i, fields));
  apply(fields);
}

QWidget* SectionPages::makePage(int section) {
  switch (section) {
    case kNotes:
      // The note to open arrives with apply(), as the property "openNote".
      return new NotesPage(_context);
    case kToday:
      return new TodayPage(_context);
    case kHistory:
      return new HistoryPage(_context);
    case kCalendar:
      return new CalendarPage(_context);
    case kReminders:
      return new RemindersPage(_context);
    case kShopping:
      // The main window's focus counter arrives with apply(), as the property "shopFocus".
      return new ShoppingPage(_context);
    case kPhone:
      // Its settings link sends the main window "settings:phone".
      return new PhoneInboxPage(_context);
    case kDevices:
      // Whether it is on screen arrives with apply(), as the property "shown".
      return new DevicesPage(_context);
    case kInbox:
      return new InboxPage(_context);
    case kAssistant:
      // The question to send arrives as the property "askPrompt", set by make().
      return new AssistantPage(_context);
    case kSettings:
      // The section a request named arrives with apply(), as every later one does.
      return new SettingsPage(_context, std::nullopt);
    default:
      return new SectionPlaceholder(*_context.view.theme, sectionInfo(section).title);
  }
}

QWidget* SectionPages::make(int section, const ShellFields& fields) {
  const SectionInfo& info = sectionInfo(section);
  QWidget* page = makePage(section);
  page->setObjectName(QStringLiteral("page.%1").arg(section));
  if (section == kAssistant) {
    ++_assistantBuilds;
    page->setObjectName(QStringLiteral("page.ai%1").arg(fields.askCount));
    page->setProperty("askPrompt", optional(fields.askPrompt));
  }
  if (!info.maxWidth) return page;
  auto* wrapper = new Readable(page, *info.maxWidth);
  wrapper->setObjectName(QStringLiteral("readable.%1").arg(section));
  return wrapper;
}

QWidget* SectionPages::page(int section) const {
  QWidget* w = widget(section);
  if (auto* readable = qobject_cast<Readable*>(w)) return readable->child();
  return w;
}

void SectionPages::apply(const ShellFields& fields) {
  if (fields.askCount != _askCount) {
    _askCount = fields.askCount;
    QWidget* old = widget(kAssistant);
    insertWidget(kAssistant, make(kAssistant, fields));
    removeWidget(old);
    old->deleteLater();
  }
  page(kNotes)->setProperty("openNote", optional(fields.openNote));
  page(kShopping)->setProperty("shopFocus", fields.shopFocus);
  page(kSettings)->setProperty("settingsSection", optional(fields.settingsSection));
  page(kSettings)->setProperty("shown", fields.tab == kSettings);
  if (auto* settings = qobject_cast<SettingsPage*>(page(kSettings)))
    settings->follow(fields.settingsSection, fields.tab == kSettings);
  page(kDevices)->setProperty("shown", fields.tab == kDevices);
  setCurrentIndex(fields.tab);
}

}  // namespace mp
