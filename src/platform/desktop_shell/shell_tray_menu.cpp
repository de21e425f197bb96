/*
 * Builds the tray menu from the settings and holds the table of hotkey letters. Both are plain
 * data: the shell passes the menu to the tray and acts on the chosen entry's key, and it registers
 * the letters and runs their actions. The keys are bare strings compared in
 * `DesktopShell::onTrayMenuItem`, so a key changed here must be changed there too.
 */
#include "platform/desktop_shell/shell_tray_menu.h"

namespace mp {

QList<TrayEntry> trayMenuEntries(const Settings& s) {
  using K = TrayEntry::Kind;
  auto normal = [](const char* key, const QString& label) {
    return TrayEntry{QString::fromLatin1(key), label, K::normal, false};
  };
  auto check = [](const char* key, const QString& label, bool on) {
    return TrayEntry{QString::fromLatin1(key), label, K::checkbox, on};
  };
  const TrayEntry separator{{}, {}, K::separator, false};
  // The three widget modes are checkboxes that compare one setting with three values, so at most
  // one is checked. The "Ctrl+Alt" parts are only label text; the registered letters come from
  // `hotkeyBindings`, so change both together.
  QList<TrayEntry> menu{
      normal("open", QStringLiteral("Open Mirel Pindle")),
      normal("quick", QStringLiteral("Quick add reminder…")),
      separator,
      check("m_sticky", QStringLiteral("Desktop sticky widget"), s.widgetMode == WidgetMode::sticky),
      check("m_overlay", QStringLiteral("Game overlay mode"), s.widgetMode == WidgetMode::overlay),
      check("m_off", QStringLiteral("Hide widget (tray only)"), s.widgetMode == WidgetMode::off),
      separator,
      normal("narrate", QStringLiteral("Read out today   Ctrl+Alt+R")),
      normal("narrate_soon", QStringLiteral("Read out what's coming up   Ctrl+Alt+U")),
      normal("narrate_week", QStringLiteral("Read out this week   Ctrl+Alt+W")),
      normal("read_mail", QStringLiteral("Read out new email   Ctrl+Alt+E")),
      check("v_mute", QStringLiteral("Mute all voice   Ctrl+Alt+V"), s.voiceHere == VoiceHere::off),
  };
  // One of the two entries is offered, depending on whether the voice is quiet at the moment the
  // menu is built.
  if (s.voiceQuietNow())
    menu.append(normal("v_talk", QStringLiteral("Talk again (quiet for now)")));
  else
    menu.append(normal("v_hour", QStringLiteral("Quiet for 1 hour")));
  menu.append({
      normal("assistant", QStringLiteral("Pindle AI   Ctrl+Alt+A")),
      separator,
      normal("power", QStringLiteral("Power timer (shut down / sleep)…   Ctrl+Alt+P")),
      normal("interact", QStringLiteral("Toggle overlay interaction   Ctrl+Alt+B")),
      normal("silence", QStringLiteral("Silence & dismiss alerts")),
      separator,
      normal("settings", QStringLiteral("Settings")),
      normal("quit", QStringLiteral("Quit")),
  });
  return menu;
}

const QList<HotkeyBinding>& hotkeyBindings() {
  using A = HotkeyAction;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. No letter or action appears twice, and the list order is the order of registration.
  static const QList<HotkeyBinding> bindings{
      {u'B', A::toggleInteractive}, {u'H', A::toggleWidgetVisible}, {u'N', A::quickAdd},
      {u'D', A::complete},          {u'S', A::snooze},              {u'M', A::dismissAll},
      {u'R', A::narrateToday},      {u'U', A::narrateSoon},         {u'W', A::narrateWeek},
      {u'E', A::readMail},          {u'A', A::assistant},           {u'P', A::power},
      {u'V', A::toggleMute},
  };
  return bindings;
}

}  // namespace mp
