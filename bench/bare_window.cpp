// The floor of the cold start: a Qt Widgets program that shows one empty
// window with a fixed title and nothing else. cold_start_bench starts it and
// the program alternately, so their ratio says what the program adds to what
// any Qt window costs on the same screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare Window"));
  // The size the program's main window takes on the benchmark's 1280 × 800 screen.
  window.resize(920, 656);
  window.show();
  return QApplication::exec();
}
