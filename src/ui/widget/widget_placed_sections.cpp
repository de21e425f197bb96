/*
 * Makes or keeps the views that the widget shares with the full pages: projects, medications and
 * shopping. Each is held in the caller's KeyedChildren under the section's key plus the font
 * scale, and is made by the lambda given to keep. The callbacks lead back to WidgetActions, mostly
 * to open a page or item in the full app. Any other kind of section yields null, which tells the
 * caller to draw it by other means.
 */
#include "ui/widget/widget_placed_sections.h"

#include "ui/pages/medications/medications_section_view.h"
#include "ui/pages/projects/project_card_view.h"
#include "ui/pages/shopping/shopping_section_view.h"
#include "ui/widget/inline_edit_frame_slot.h"
#include "ui/widget/widget_actions.h"

#include <QPointer>

namespace mp {

// `actions` must not be null when a projects section is made, because offerUndo is read from it on
// the spot. The other uses go through a guarded pointer.
QWidget* keepPlacedSection(KeyedChildren& sections, const WidgetSection& section, const ViewContext& context,
                           WidgetActions* actions, double fontScale, qsizetype firstRows) {
  // A new font scale makes the section anew.
  const QString key = section.key + QStringLiteral("@") + QString::number(fontScale);
  // The views can outlive the actions object, so the callbacks hold this guard and do nothing once
  // it is gone.
  const QPointer<WidgetActions> acting(actions);
  if (section.kind == WidgetSectionKind::projects) {
    auto* projects = sections.keep<ProjectsSection>(key, [&] {
      return new ProjectsSection(context, ProjectsSectionOptions{
                                              .open = [acting](const QString& id) {
                                                if (acting) acting->enterApp(QStringLiteral("reminder:") + id);
                                              },
                                              .offerUndo = actions->offerUndo(),
                                              .compact = true,
                                              .fontScale = fontScale,
                                              .max = int(kWidgetProjects),
                                              .edit = [acting](const QString& id) {
                                                if (acting) acting->edit(id);
                                              },
                                              .keepEditor = [context, acting](KeyedChildren& cards,
                                                                              const ReminderPtr& project) {
                                                return keepInlineEditor(cards, context, acting,
                                                                        {.kind = WidgetRowKind::project,
                                                                         .key = project->id,
                                                                         .reminder = project,
                                                                         .editing = true});
                                              },
                                          });
    });
    // Set on each call, outside the making lambda, so that a kept section also learns when editing
    // starts, moves or ends. With no row being edited the value is empty, which is passed on too.
    // A row marked as editing must carry a reminder here.
    std::optional<QString> editing;
    for (const WidgetRow& row : section.rows)
      if (row.editing) editing = row.reminder->id;
    projects->setEditing(editing);
    return projects;
  }
  if (section.kind == WidgetSectionKind::medications) {
    // The row budget is set inside the lambda, at creation, so a later call with another
    // `firstRows` does not reset a kept view.
    return sections.keep<MedicationsSection>(key, [&] {
      auto* made = new MedicationsSection(
          context,
          {.openPage = [acting] {
             if (acting) acting->enterApp(QStringLiteral("medications"));
           },
           .openMedication = [acting](const QString& group) {
             if (acting) acting->enterApp(QStringLiteral("medication:") + group);
           }},
          true, fontScale);
      // Thousands of open medications would otherwise be built in one go.
      made->setRowBudget(firstRows);
      return made;
    });
  }
  if (section.kind == WidgetSectionKind::shopping) {
    return sections.keep<ShoppingSection>(key, [&] {
      return new ShoppingSection(context, [acting] {
        if (acting) acting->enterApp(QStringLiteral("shopping"));
      }, true, fontScale, int(kWidgetShopping));
    });
  }
  // Reached for each kind not handled above.
  return nullptr;
}

}  // namespace mp
