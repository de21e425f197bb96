/*
 * Works out what the main window shows as plain values, without touching a widget.
 * mainWindowInputs gathers width, counts, services and update offer from the live objects;
 * mainWindowSnapshot combines them with the window's own fields into layout, entries, overlay,
 * banner and tiles. The second step reads no live state, so equal inputs and fields give the same
 * decisions.
 */
#include "ui/shell/main_window_snapshot.h"

#include "core/email/email_service.h"
#include "core/records/reminder.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "ui/kit/sizes.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/view_context.h"
#include "ui/shell/sections.h"
#include "ui/shell/update_offer.h"

namespace mp {

namespace {
constexpr double kSideBarFrom = 1200;
constexpr double kAllTitlesFrom = 380;
constexpr double kWideOverlay = 380;

int countOf(int section, const MainWindowInputs& in) {
  switch (section) {
    case kToday:
      return in.todayCount;
    case kShopping:
      return in.shoppingCount;
    case kInbox:
      return in.unread;
    default:
      return 0;
  }
}

NavEntry entryFor(int section, const MainWindowInputs& in, const ShellFields& fields) {
  const SectionInfo& info = sectionInfo(section);
  const bool chosen = fields.tab == section;
  return {.section = section,
          .title = info.title,
          .icon = chosen ? info.chosenIcon : info.icon,
          .chosen = chosen,
          .count = countOf(section, in),
          .gapBefore = gapBefore(section)};
}
}  // namespace

MainWindowSnapshot mainWindowSnapshot(const MainWindowInputs& in, const ShellFields& fields) {
  MainWindowSnapshot s;
  const bool wide = !Sizes::phone(in.width);
  // The side bar's limit is tested first: 1200 and up gives the side bar, a narrower window that
  // is not phone-sized the rail, the rest the bottom bar.
  s.layout = in.width >= kSideBarFrom ? NavLayout::sideBar : wide ? NavLayout::rail : NavLayout::phone;
  s.windowBar = wide;
  if (wide) {
    for (int i = 0; i < kSectionCount; ++i) s.nav.append(entryFor(i, in, fields));
  } else {
    const bool allTitles = in.width >= kAllTitlesFrom;
    // Relies on the bottom bar's sections being numbered from 0 up to kNotes without a gap.
    for (int i = 0; i <= kNotes; ++i) {
      NavEntry e = entryFor(i, in, fields);
      e.count = 0;
      e.gapBefore = false;
      // On a bar narrower than 380 only the chosen entry keeps its title.
      e.showTitle = allTitles || e.chosen;
      s.nav.append(e);
    }
    // Sections after kNotes have no entry of their own here, so "More" lights up for them, and the
    // floating button goes away.
    const bool more = fields.tab > kNotes;
    s.nav.append({.section = -1,
                  .title = QStringLiteral("More"),
                  .icon = QStringLiteral("more_horiz"),
                  .chosen = more,
                  .showTitle = allTitles || more});
    s.floatingAdd = fields.tab <= kNotes;
  }

  if (in.activeAlerts > 0 && fields.tab != kToday)
    s.overlay = in.activeAlerts >= 2 ? OverlayKind::cardAndDismissAll : OverlayKind::card;
  // On a phone 12 pixels stay free on each side: a width of 360 gives 336.
  s.overlayWidth = wide ? kWideOverlay : in.width - 24;
  s.bellCount = in.activeAlerts;

  // The banner needs all three: a known version, an update on offer and the mode that asks first.
  if (in.updateVersion && in.updateAvailable && in.updateMode == UpdateMode::ask)
    s.banner = QStringLiteral("Mirel Pindle ") + *in.updateVersion + QStringLiteral(" is available.");

  auto tile = [&](int section) {
    const SectionInfo& info = sectionInfo(section);
    s.moreTiles.append({section, info.title, info.chosenIcon, countOf(section, in)});
  };
  tile(kShopping);
  tile(kInbox);
  tile(kAssistant);
  // These negative values belong to the tiles alone and are told apart in MainWindow::openMore; in
  // a NavEntry -1 means "More" instead.
  s.moreTiles.append({-1, QStringLiteral("Routines"), QStringLiteral("event_repeat"), 0});
  s.moreTiles.append({-2, QStringLiteral("Medications"), QStringLiteral("medication"), 0});
  if (in.hasPhoneHub) tile(kPhone);
  if (in.hasRemote) tile(kDevices);
  tile(kHistory);
  tile(kSettings);
  return s;
}

int todayCount(const AppState& state) {
  // The limit lies 24 hours after today's local midnight. The comparison below is strict, so a
  // reminder due exactly then is left out, and with no lower limit overdue ones count.
  const Time end = Time::fromLocal(now().local().date()) + seconds(24 * 3600);
  int count = 0;
  for (const ReminderPtr& r : state.liveReminders()) {
    if (r->done || !r->due) continue;
    if (r->kind == ItemKind::project || r->kind == ItemKind::routine || r->kind == ItemKind::medication) continue;
    if (*r->due < end) ++count;
  }
  return count;
}

MainWindowInputs mainWindowInputs(const AppState& state, const ViewServices& services, const UpdateOffer* updates,
                                  double width) {
  MainWindowInputs in;
  in.width = width;
  in.activeAlerts = static_cast<int>(reads::activeAlertCount(state));
  in.todayCount = todayCount(state);
  in.shoppingCount = state.shopping ? state.shopping->count() : 0;
  in.unread = services.email ? static_cast<int>(services.email->unread().size()) : 0;
  in.hasPhoneHub = services.phoneHub != nullptr;
  in.hasRemote = services.remote != nullptr;
  // Without an update offer the version stays empty, which also rules out the banner.
  if (updates) {
    in.updateAvailable = updates->available();
    in.updateVersion = updates->version();
  }
  in.updateMode = reads::settings(state).updateMode;
  return in;
}

}  // namespace mp
