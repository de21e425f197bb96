#pragma once

#include "ui/kit/page_context.h"
#include "ui/settings/frame/settings_write.h"

#include <QString>

class QWidget;

namespace mp {

// What a section's body is made with: the page's context (state, presenter,
// theme, services, openers, requests) and the page's one write path.
struct SettingsSectionContext {
  PageContext page;
  SettingsWrite write;
};

// Makes the body of one section. A body refreshes itself in place (a
// ReactiveView over the state and its own service), so the page makes it once
// per visit of the section and drops it when another section is chosen.
using SettingsSectionBuilder = QWidget* (*)(const SettingsSectionContext& context);

// The builder registered for a section id; a section of the table whose body
// is not built yet gets a placeholder with its title and the later-version line.
// To plug a section in, add its builder to the table in the .cpp.
SettingsSectionBuilder settingsSectionBuilder(const QString& id);

// The body of `id` (the general one for an id outside the table).
QWidget* buildSettingsSection(const QString& id, const SettingsSectionContext& context);

}  // namespace mp
