/*
 * Translates a Theme into what Qt understands: a palette, one application-wide style sheet and
 * fonts. applyTheme() installs all three, while themeStyle() only builds the first two. In the
 * sheet, rules of equal specificity are settled by order, the later one winning, so moving a block
 * can change how widgets look. Widgets opt into variants through dynamic properties such as
 * "kind", "segment", "chip", "card" and "error".
 */
#include "ui/theme/theme_style.h"

#include <QApplication>

namespace mp {

namespace {

QString css(Argb c) { return cssColor(c); }

// One decimal is enough for the measures in use: 12 becomes "12.0px" and 1.6 stays "1.6px".
QString px(double v) { return QString::number(v, 'f', 1) + QStringLiteral("px"); }

QPalette palette(const Theme& t) {
  const ThemeColors& c = t.colors;
  QPalette p;
  // Both groups get the same colours, so a window looks the same after it loses the focus.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Window, qcolor(c.background));
    p.setColor(g, QPalette::WindowText, qcolor(c.text));
    p.setColor(g, QPalette::Base, qcolor(c.fill));
    p.setColor(g, QPalette::AlternateBase, qcolor(c.surfaceHigh));
    p.setColor(g, QPalette::Text, qcolor(c.text));
    p.setColor(g, QPalette::PlaceholderText, qcolor(c.muted));
    p.setColor(g, QPalette::Button, qcolor(c.fill));
    p.setColor(g, QPalette::ButtonText, qcolor(c.text));
    p.setColor(g, QPalette::BrightText, qcolor(c.error));
    p.setColor(g, QPalette::Highlight, qcolor(c.primary));
    p.setColor(g, QPalette::HighlightedText, qcolor(c.onPrimary));
    p.setColor(g, QPalette::Link, qcolor(c.primary));
    p.setColor(g, QPalette::ToolTipBase, qcolor(c.tooltipBackground));
    p.setColor(g, QPalette::ToolTipText, qcolor(c.tooltipText));
    p.setColor(g, QPalette::Light, qcolor(c.surfaceHighest));
    p.setColor(g, QPalette::Midlight, qcolor(c.surfaceHigh));
    p.setColor(g, QPalette::Mid, qcolor(c.outline));
    p.setColor(g, QPalette::Dark, qcolor(c.hairline));
    p.setColor(g, QPalette::Shadow, QColor(0, 0, 0, 90));
  }
  // Disabled text is the normal text colour at 38 % opacity, the same value the style sheet uses
  // for disabled buttons.
  const QColor dim = qcolor(withOpacity(c.text, 0.38));
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, r, dim);
  p.setColor(QPalette::Disabled, QPalette::Window, qcolor(c.background));
  p.setColor(QPalette::Disabled, QPalette::Base, qcolor(c.fill));
  p.setColor(QPalette::Disabled, QPalette::Button, qcolor(c.fill));
  return p;
}

// Buttons choose their look by the dynamic property "kind": filled (default),
// "tonal", "outlined", "text", "icon"; segments and chips by "segment" / "chip" with :checked.
QString styleSheet(const Theme& t) {
  const ThemeColors& c = t.colors;
  const ThemeMeasures& m = t.measures;
  QString s;
  // The broadest rule comes first and sets the colour and font family that more specific rules
  // build on.
  s += QStringLiteral("QWidget { color: %1; font-family: \"%2\"; }\n").arg(css(c.text), t.fontFamily);
  // The base look, which is also the filled one, as no rule below names that kind. Hovering moves
  // the background 8 % of the way towards the text colour on it.
  s += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3; padding: 8px 16px;"
                      " font-size: 14px; font-weight: 600; }\n"
                      "QPushButton:hover { background: %4; }\n"
                      "QPushButton:disabled { background: %5; color: %6; }\n")
           .arg(css(c.primary), css(c.onPrimary), px(m.buttonRadius), css(mix(c.primary, c.onPrimary, 0.08)),
                css(withOpacity(c.text, 0.12)), css(withOpacity(c.text, 0.38)));
  // A kind's rule also beats the plain :hover rule above, so each kind brings its own hover.
  // Padding and font are still inherited from the base rule.
  s += QStringLiteral("QPushButton[kind=\"outlined\"] { background: transparent; color: %1; border: 1px solid %2;"
                      " border-radius: %3; }\n"
                      "QPushButton[kind=\"outlined\"]:hover { background: %4; }\n")
           .arg(css(c.text), css(c.outlinedButtonBorder), px(m.buttonRadius), css(withOpacity(c.text, 0.06)));
  // The mix includes alpha: in the dark theme the container's 51 rises to 67 on hover, so the
  // button becomes slightly more solid as well as lighter.
  s += QStringLiteral("QPushButton[kind=\"tonal\"] { background: %1; color: %2; }\n"
                      "QPushButton[kind=\"tonal\"]:hover { background: %3; }\n")
           .arg(css(c.secondaryContainer), css(c.onPrimaryContainer), css(mix(c.secondaryContainer, c.text, 0.08)));
  s += QStringLiteral("QPushButton[kind=\"text\"] { background: transparent; color: %1; border-radius: %2;"
                      " padding: 8px 12px; }\n"
                      "QPushButton[kind=\"text\"]:hover { background: %3; }\n")
           .arg(css(c.primary), px(m.textButtonRadius), css(withOpacity(c.primary, 0.08)));
  // After the kinds: a kind's rule is as specific as the plain :disabled one
  // and comes later, so without these a disabled tonal or text button looked enabled.
  s += QStringLiteral("QPushButton[kind=\"tonal\"]:disabled { background: %1; color: %2; }\n"
                      "QPushButton[kind=\"outlined\"]:disabled, QPushButton[kind=\"text\"]:disabled {"
                      " background: transparent; color: %2; }\n"
                      "QPushButton[kind=\"outlined\"]:disabled { border-color: %1; }\n")
           .arg(css(withOpacity(c.text, 0.12)), css(withOpacity(c.text, 0.38)));
  s += QStringLiteral("QToolButton { background: transparent; border: none; border-radius: %1; padding: 6px; color: %2; }\n"
                      "QToolButton:hover { background: %3; }\n")
           .arg(px(m.iconButtonRadius), css(c.muted), css(withOpacity(c.text, 0.08)));
  // The property may be set as a bool, which compares as "true". This rule comes after the plain
  // hover rule and is as specific, so an unchecked segment keeps its fill under the mouse.
  s += QStringLiteral("QPushButton[segment=\"true\"] { background: %1; color: %2; border: 1px solid %3;"
                      " border-radius: %4; font-size: 13px; font-weight: 600; padding: 6px 12px; }\n"
                      "QPushButton[segment=\"true\"]:checked { background: %5; color: %6; }\n")
           .arg(css(c.fill), css(c.muted), css(c.hairline), px(m.segmentRadius), css(c.selectedFill),
                css(c.segmentSelectedText));
  // Built like the segments, but an unchecked chip uses the full text colour and a checked one
  // also gets bolder.
  s += QStringLiteral("QPushButton[chip=\"true\"] { background: %1; color: %2; border: 1px solid %3;"
                      " border-radius: %4; font-size: 13px; font-weight: 500; padding: 5px 10px; }\n"
                      "QPushButton[chip=\"true\"]:checked { background: %5; color: %6; font-weight: 600; }\n")
           .arg(css(c.fill), css(c.text), css(c.hairline), px(m.chipRadius), css(c.selectedFill), css(c.chipCheck));
  // The error rule stands after the focus rules, so a line edit marked as wrong keeps its red
  // border while it is being edited. Focus widens the border from 1 to 1.6 pixels. The combo box
  // arrow is an image, so its dark or light version is chosen from the background's luminance.
  s += QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QComboBox, QDateEdit, QTimeEdit {"
                      " background: %1; color: %2; border: 1px solid %3; border-radius: %4; padding: 7px 10px;"
                      " font-size: 14px; selection-background-color: %5; selection-color: %6; }\n"
                      "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QComboBox:focus,"
                      " QDateEdit:focus, QTimeEdit:focus { border: %7 solid %5; }\n"
                      "QLineEdit[error=\"true\"] { border: 1px solid %8; }\n"
                      // The arrow sits inside the rounded field, on its fill.
                      "QComboBox { padding-right: 2px; }\n"
                      "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
                      " width: 20px; border: none; background: transparent; }\n"
                      "QComboBox::down-arrow { image: url(%9); width: 10px; height: 10px; }\n")
           .arg(css(c.fill), css(c.text), css(c.hairline), px(m.fieldRadius), css(c.primary), css(c.onPrimary),
                px(m.focusBorder), css(c.error),
                isLight(c.background) ? QStringLiteral(":/brand/chevron_dark.png") : QStringLiteral(":/brand/chevron_light.png"));
  s += QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: %4; padding: 6px;"
                      " font-size: 14px; font-weight: 500; }\n"
                      "QMenu::item { padding: 8px 18px; border-radius: 8px; }\n"
                      "QMenu::item:selected { background: %5; }\n"
                      // Disabled entries are the menu's small headings.
                      "QMenu::item:disabled { color: %6; font-size: 12px; font-weight: 600; padding: 8px 18px 4px 18px; }\n"
                      "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }\n")
           .arg(css(c.menu), css(c.text), css(c.hairline), px(m.menuRadius), css(withOpacity(c.text, 0.08)), css(c.muted));
  // Placeholder %4 takes a whole font-size declaration, semicolon included, not just a value.
  s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; border-radius: %3; padding: 5px 8px;"
                      " %4 font-weight: 500; }\n")
           .arg(css(c.tooltipBackground), css(c.tooltipText), px(m.tooltipRadius), cssFontSize(12.5));
  // The tick is chosen by the same test as onPrimary, so it contrasts with an accent of either
  // lightness.
  s += QStringLiteral("QCheckBox::indicator { width: 16px; height: 16px; border: %1 solid %2; border-radius: %3; }\n"
                      "QCheckBox::indicator:checked { background: %4; border-color: %4; image: url(%5); }\n")
           .arg(px(m.checkBorder), css(c.muted), px(m.checkRadius), css(c.primary),
                isLight(c.primary) ? QStringLiteral(":/brand/check_dark.png") : QStringLiteral(":/brand/check_white.png"));
  s += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; max-height: 4px; }\n"
                      "QProgressBar::chunk { background: %2; border-radius: 2px; }\n")
           .arg(css(c.hairline), css(c.primary));
  // The negative margin lets the handle extend 6 pixels beyond the 4-pixel groove on both sides: 6
  // + 4 + 6 = 16, equal to its width, and a radius of 8 makes it a circle.
  s += QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }\n"
                      "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }\n"
                      "QSlider::handle:horizontal { background: %2; width: 16px; margin: -6px 0; border-radius: 8px; }\n")
           .arg(css(c.hairline), css(c.primary));
  s += QStringLiteral("QTabBar::tab { color: %1; font-size: 14px; font-weight: 500; padding: 8px 14px;"
                      " border-bottom: 1px solid %2; }\n"
                      "QTabBar::tab:selected { color: %3; font-weight: 600; border-bottom: 2px solid %4; }\n")
           .arg(css(c.muted), css(c.hairline), css(c.text), css(c.primary));
  // A divider is a frame squeezed to a height of exactly one pixel and filled with the hairline
  // colour.
  s += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: %3; }\n"
                      "QFrame[divider=\"true\"] { background: %2; max-height: 1px; min-height: 1px; border: none; }\n")
           .arg(css(c.surface), css(c.hairline), px(m.cardRadius));
  s += QStringLiteral("QDialog { background: %1; }\n").arg(css(c.surface));
  // The line buttons are reduced to nothing, leaving only the handle on a transparent track. The
  // minimum length keeps the handle easy to grab in very long content, and each radius is half the
  // bar's thickness, which rounds the ends fully.
  s += QStringLiteral("QScrollArea { background: transparent; border: none; }\n"
                      "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }\n"
                      "QScrollBar::handle:vertical { background: %1; border-radius: 5px; min-height: 24px; }\n"
                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }\n"
                      "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }\n"
                      "QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 24px; }\n"
                      "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }\n"
                      "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
           .arg(css(c.outline));
  return s;
}

}  // namespace

// Style sheets take alpha as a fraction here: 56 becomes 0.220. Three decimals are finer than one
// step of 1/255, so neighbouring alpha values stay distinct.
QString cssColor(Argb c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(redOf(c))
      .arg(greenOf(c))
      .arg(blueOf(c))
      .arg(QString::number(alphaOf(c) / 255.0, 'f', 3));
}

// Converts logical pixels to points at 96 per inch, so 12.5 becomes 9.375pt and its fraction
// survives.
QString cssFontSize(double px) { return QStringLiteral("font-size: %1pt;").arg(px * 72.0 / 96.0); }

// Only builds values; nothing on screen changes until they are installed.
ThemeStyle themeStyle(const Theme& theme) { return ThemeStyle{palette(theme), styleSheet(theme)}; }

// The default font is body text, 14 logical pixels or 10.5 points. Palette and font also serve
// widgets and painting code that no style sheet rule covers.
void applyTheme(QApplication& app, const Theme& theme) {
  const ThemeStyle style = themeStyle(theme);
  app.setPalette(style.palette);
  app.setFont(themeFont(theme, theme.text.bodyMedium));
  app.setStyleSheet(style.styleSheet);
}

QFont themeFont(const Theme& theme, double size, int weight) {
  QFont f(theme.fontFamily);
  // Sizes are logical pixels (96 per inch); the point form keeps fractions.
  f.setPointSizeF(size * 72.0 / 96.0);
  // The theme's weights are on the same scale as Qt's, where 400 is normal and 700 bold, so the
  // number can be cast directly.
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

// A QFont has no place for the style's line height or colour, so whoever draws the text must apply
// those separately.
QFont themeFont(const Theme& theme, const TextStyle& style) {
  QFont f = themeFont(theme, style.size, style.weight);
  // The spacing is an absolute distance in pixels, negative to tighten large headings; 0 leaves
  // the font's default spacing untouched.
  if (style.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
  return f;
}

}  // namespace mp
