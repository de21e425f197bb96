#pragma once

#include <QString>

namespace mp {

// Start with the desktop session: an XDG autostart entry that runs this
// executable with "--autostart".
class LinuxAutostart {
 public:
  // `configHome` is the user's config folder ($XDG_CONFIG_HOME); `executable`
  // the program to start.
  LinuxAutostart(QString configHome, QString executable);

  // Writes the entry when `launchAtStartup` is on, removes it when off; a
  // failure prints "launch at startup failed: " and the reason.
  void apply(bool launchAtStartup) const;

  QString entryPath() const;
  // The Exec value: the program quoted and escaped by the Desktop Entry rules,
  // so no character of the path can change the command run at log-in.
  static QString execValue(const QString& executable);

 private:
  QString _configHome;
  QString _executable;
};

}  // namespace mp
