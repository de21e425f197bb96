#pragma once

#include "ui/kit/page_context.h"
#include "ui/shell/shell_fields.h"

#include <QStackedWidget>

namespace mp {

// The eleven section pages in one stack; all stay alive and keep their state,
// only the chosen one shows. The pages of later versions are placeholders
// that carry what the window hands them as properties.
class SectionPages : public QStackedWidget {
  Q_OBJECT

 public:
  // Each page is made with `context`: what it opens and how it moves the window.
  SectionPages(PageContext context, const ShellFields& fields, QWidget* parent = nullptr);

  // Hands the pages their values and shows the chosen one; the assistant page
  // is made anew for every new ask count.
  void apply(const ShellFields& fields);
  // The page of a section (inside its reading-width wrapper, if any).
  QWidget* page(int section) const;
  // What each page is made with.
  const PageContext& context() const { return _context; }
  // How many assistant pages were made.
  int assistantBuilds() const { return _assistantBuilds; }

 private:
  QWidget* make(int section, const ShellFields& fields);
  // The section's own page, or its placeholder while it has none.
  QWidget* makePage(int section);

  PageContext _context;
  int _askCount = 0;
  int _assistantBuilds = 0;
};

}  // namespace mp
