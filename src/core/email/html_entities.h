#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace mp {

// The text of the HTML named character reference `name` ("ouml" gives "ö"), or none.
std::optional<QString> htmlEntity(QStringView name);

}  // namespace mp
