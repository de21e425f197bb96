/*
 * Turns a phone item into the plain values one card shows, with no widgets involved.
 * phoneCardSnapshot() cuts each text, picks the app's icon, decides whether there is a codes row
 * and chooses the image layout with its decoding width. The snapshot is a value, so two of them
 * can be compared.
 */
#include "ui/phone/phone_card_snapshot.h"

#include "core/codes/find_codes.h"
#include "core/format/date_time_format.h"
#include "core/readout/spoken_words.h"

#include <array>

namespace mp {

QString phoneTextCut(const QString& text, qsizetype max) { return _leftWhole(text, max); }

// Cuts first, then swaps characters one for one, so the length stays within `max`; a "\r\n"
// becomes two spaces.
QString phoneOneLine(const QString& text, qsizetype max) {
  QString line = _leftWhole(text, max);
  for (QChar& c : line)
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
  return line;
}

QString phoneAppIcon(const QString& app) {
  struct Rule {
    // Unused places hold nullptr, which the loop below skips. The order of the rules matters: an
    // id with both "camera" and "mail" in it gets "videocam".
    std::array<const char*, 6> parts;
    const char* icon;
  };
  static const std::array<Rule, 3> rules{{
      {{"oceanwing", "eufy", "ring", "arlo", "camera", "nest"}, "videocam"},
      {{"messag", "sms", "whatsapp", "telegram", "orca", nullptr}, "chat_bubble_outline"},
      {{"mail", "gm", nullptr, nullptr, nullptr, nullptr}, "mail_outline"},
  }};
  const QString id = app.toLower();
  for (const Rule& rule : rules)
    for (const char* part : rule.parts)
      if (part && id.contains(QLatin1String(part))) return QString::fromLatin1(rule.icon);
  return QStringLiteral("phone_android");
}

PhoneCardSnapshot phoneCardSnapshot(const PhoneItem& item, bool big, bool imageKnown) {
  PhoneCardSnapshot s;
  s.appIcon = phoneAppIcon(item.app);
  const QString appName = phoneOneLine(item.appName, kPhoneAppNameMax);
  const QString age = fmtAgo(item.posted);
  s.header = appName.isEmpty() ? age : appName + QStringLiteral(" · ") + age;
  s.title = phoneOneLine(item.headline(), kPhoneTitleMax);
  s.body = phoneTextCut(item.text, kPhoneTextMax);
  // Uses the item's own title, not headline() as the shown title does, and keeps its line breaks.
  // The newline keeps the end of the title from running into the text.
  const QString joined = phoneTextCut(item.title, kPhoneTitleMax) + QLatin1Char('\n') + s.body;
  if (!findCodes(joined).isEmpty()) s.codesText = joined;
  // A picture goes before an icon. When the image file is not known, the layout stays plain and
  // the decoding width 0.
  if (item.hasPicture() && imageKnown) {
    s.layout = big ? PhoneCardLayout::big : PhoneCardLayout::thumbnail;
    s.decodeWidth = big ? kPhoneBigWidth : kPhoneThumbWidth;
  } else if (item.image && item.imageKind == u"icon" && imageKnown) {
    s.layout = PhoneCardLayout::icon;
    s.decodeWidth = kPhoneIconWidth;
  }
  // Follows the layout reached, not the `big` asked for: an icon card asked to be big still gets 2
  // lines.
  s.bodyLines = s.layout == PhoneCardLayout::big ? 4 : 2;
  return s;
}

}  // namespace mp
