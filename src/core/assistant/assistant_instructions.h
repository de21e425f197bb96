#pragma once

#include <QString>

namespace mp {

// The assistant's fixed instructions (the system text): who it is, how it
// answers and how it writes the actions it proposes. One sentence depends on
// whether its actions are carried out without asking.
QString assistantInstructions(bool actWithoutAsking);

}  // namespace mp
