#pragma once

#include "ui/theme/argb.h"

#include <QList>
#include <QString>

namespace mp {

// One row of the settings page's table of sections: the index, the side
// navigation and the narrow header all read it. The body of each section is
// made by the builder registered under the same id (settings_section_builders.h).
struct SettingsSectionInfo {
  QString id;
  QString title;
  QString subtitle;
  QString group;
  QString icon;  // a Material icon name
};

// The sixteen sections in the order of the index and the side navigation.
const QList<SettingsSectionInfo>& settingsSections();
// The row with this id, or null.
const SettingsSectionInfo* findSettingsSection(const QString& id);

// The section shown when none or an unknown one is asked for.
inline const QString kDefaultSettingsSection = QStringLiteral("general");

// A group: the distinct group names of the table in the order they first
// appear, each with the colour that tints its icons in the narrow index.
struct SettingsGroupInfo {
  QString name;
  Argb color = 0;
  QList<const SettingsSectionInfo*> sections;
};
const QList<SettingsGroupInfo>& settingsGroups();

}  // namespace mp
