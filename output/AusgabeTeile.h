#pragma once
// The sections of one output run, which the HTML export puts into the places of its
// template: 0 header, 1 past, 2 today (or the nothing-due text), 3 future, 5 calendar
// days, 7 the sun text; 4, 6, 8 and 9 stay empty.

#include <QString>

#include <array>

namespace dorvex {

using Ausgabeabschnitte = std::array<QString, 10>;

}  // namespace dorvex
