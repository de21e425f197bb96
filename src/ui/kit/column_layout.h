#pragma once

class QVBoxLayout;
class QWidget;

namespace mp {

// A column filling `box` edge to edge, its children `spacing` apart.
QVBoxLayout* columnOf(QWidget* box, int spacing = 10);

}  // namespace mp
