#pragma once
// The current local date and time as text, in the user's short date and time format.
#include <string>

namespace orvalis::viewer {

std::string LocalDateTimeText();

} // namespace orvalis::viewer
