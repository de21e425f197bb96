#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>

#include <memory>
#include <optional>

namespace mp {

// One notification mirrored from the user's phone. Text fields are never null.
struct PhoneItem {
  QString id;  // the hub's own: 12 characters of secure random
  QString key;  // the phone's key; equal non-empty keys are the same notification
  QString app;
  QString appName;
  QString title;
  QString text;
  QString sub;
  QString device;  // the phone it came from
  Time posted = Time::epoch();
  Time received = Time::epoch();
  std::optional<QString> image;  // the picture's file name inside the phone folder
  QString imageKind;  // "picture", "icon" or empty

  // An app icon alone is no picture.
  bool hasPicture() const { return image && imageKind == u"picture"; }
  QString headline() const { return title.isEmpty() ? appName : title; }

  Json toJson() const;
  // "id" must be a text; a present value of the wrong type makes the whole
  // element unreadable (JsonFormatError).
  static PhoneItem fromJson(const Json& json);
};

using PhoneItemPtr = std::shared_ptr<PhoneItem>;

}  // namespace mp
