#include "ui/widget/widget_placed_sections.h"

#include "ui/pages/projects/project_card_view.h"
#include "ui/pages/shopping/shopping_section_view.h"
#include "ui/widget/widget_actions.h"

#include <QPointer>

namespace mp {

QWidget* keepPlacedSection(KeyedChildren& sections, const WidgetSection& section, const ViewContext& context,
                           WidgetActions* actions, double fontScale) {
  // A new font scale makes the section anew.
  const QString key = section.key + QStringLiteral("@") + QString::number(fontScale);
  const QPointer<WidgetActions> acting(actions);
  if (section.kind == WidgetSectionKind::projects) {
    return sections.keep<ProjectsSection>(key, [&] {
      return new ProjectsSection(context, ProjectsSectionOptions{
                                              .open = [acting](const QString& id) {
                                                if (acting) acting->enterApp(QStringLiteral("reminder:") + id);
                                              },
                                              .offerUndo = actions->offerUndo(),
                                              .compact = true,
                                              .fontScale = fontScale,
                                              .max = int(kWidgetProjects),
                                          });
    });
  }
  if (section.kind == WidgetSectionKind::shopping) {
    return sections.keep<ShoppingSection>(key, [&] {
      return new ShoppingSection(context, [acting] {
        if (acting) acting->enterApp(QStringLiteral("shopping"));
      }, true, fontScale, int(kWidgetShopping));
    });
  }
  return nullptr;
}

}  // namespace mp
