#pragma once
// The viewer tests' names for the shared test folder helpers.
#include "shared/testing/TempFolder.h"

namespace orvalis::viewer::testing {
using orvalis::testing::ReadBytes;
using orvalis::testing::TempFolder;
} // namespace orvalis::viewer::testing
