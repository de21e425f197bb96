#pragma once

#include "core/phone/phone_item.h"

#include <QString>

namespace mp {

// How a card places its image: across the top, as a thumbnail or a round app
// icon in front of the text, or none.
enum class PhoneCardLayout { big, thumbnail, icon, plain };

// What one phone card shows. Phone texts are outside input: one-line fields
// have their line breaks as spaces, and every field is cut to the hub's own
// lengths (a stored document is read uncut).
struct PhoneCardSnapshot {
  QString appIcon;  // a Material icon name
  QString header;  // "Ring · 5 min ago", or the age alone
  QString title;
  QString body;  // empty: no body line
  int bodyLines = 2;
  // The title and text joined for the one-time codes row; empty when there is no code.
  QString codesText;
  PhoneCardLayout layout = PhoneCardLayout::plain;
  // How wide the image is decoded (0: no image).
  int decodeWidth = 0;

  bool operator==(const PhoneCardSnapshot&) const = default;
};

// `big` asks for the big layout; `imageKnown` says the hub can name the image file.
PhoneCardSnapshot phoneCardSnapshot(const PhoneItem& item, bool big, bool imageKnown);

// The icon of a phone app by its package id: a camera, a chat bubble, an
// envelope or a phone (plain substring tests, first match wins).
QString phoneAppIcon(const QString& app);

// Outside text for one line: line breaks as spaces, cut to `max` units.
QString phoneOneLine(const QString& text, qsizetype max);
// Outside text for several lines, cut to `max` units.
QString phoneTextCut(const QString& text, qsizetype max);

// The hub's own lengths of the fields it receives.
inline constexpr qsizetype kPhoneTitleMax = 200;
inline constexpr qsizetype kPhoneTextMax = 1000;
inline constexpr qsizetype kPhoneAppNameMax = 80;
inline constexpr qsizetype kPhoneSubMax = 120;
inline constexpr qsizetype kPhoneDeviceMax = 60;

// Decoding widths of the pictures.
inline constexpr int kPhoneBigWidth = 640;
inline constexpr int kPhoneThumbWidth = 200;
inline constexpr int kPhoneIconWidth = 96;
inline constexpr int kPhoneViewerWidth = 4096;

}  // namespace mp
