#pragma once

#include <QPlainTextEdit>

namespace mp {

// The assistant's input: grows from one to five lines with its text; Enter
// submits it, Shift+Enter breaks the line.
class AssistantComposer final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit AssistantComposer(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

 signals:
  void submitted(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static constexpr int kMaxLines = 5;
  int heightFor(int lines) const;
  void fit();
};

}  // namespace mp
