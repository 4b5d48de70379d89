#pragma once
// The one report of trapped failures.

#include <QString>

namespace library {

// Reports a failure and returns the answer: 0 when the number is 0 (nothing shown),
// 5 to go on with the next step, 2 to abandon the operation.
int FehlerMelden(int nummer, const QString& text);

}  // namespace library
