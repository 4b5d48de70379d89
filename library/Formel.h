#pragma once
// The formula evaluator behind the calculations in messages: constants, functions,
// factorials, powers, the arithmetic, comparison and logical operators, evaluated by
// rewriting the text one sub-expression at a time.

#include <QString>

namespace library {

// The value of the formula. When the formula cannot be evaluated (unbalanced
// parentheses, an operator in the first place, a division by 0, an argument out of
// a function's range, too deep nesting), the result is 0 and "%" is put in front of
// the caller's text; otherwise the text stays unchanged. A failure of the arithmetic
// itself (overflow, the logarithm of 0 inside a function's formula, ...) throws
// platform::LaufzeitFehler to the caller.
double FormelAuswerten(QString& formel);

}  // namespace library
