#pragma once

#include <QList>
#include <QString>

namespace mp {

// One entry of the tray menu.
struct TrayEntry {
  enum class Kind { normal, checkbox, separator };
  QString key;
  QString label;
  Kind kind = Kind::normal;
  bool checked = false;

  bool operator==(const TrayEntry&) const = default;
};

// Told what the user did with the tray icon.
class TrayListener {
 public:
  virtual ~TrayListener() = default;
  // A left click on the icon (a right click pops the menu up by itself).
  virtual void onTrayClick() = 0;
  virtual void onTrayMenuItem(const QString& key) = 0;
};

// The icon in the desktop's notification area. Failures throw with a sentence.
class TrayService {
 public:
  virtual ~TrayService() = default;
  virtual void setListener(TrayListener* listener) = 0;
  // Shows the icon from the image file with the tooltip.
  virtual void show(const QString& iconFile, const QString& tooltip) = 0;
  // Replaces the menu whole.
  virtual void setMenu(const QList<TrayEntry>& entries) = 0;
  virtual void remove() = 0;
};

}  // namespace mp
