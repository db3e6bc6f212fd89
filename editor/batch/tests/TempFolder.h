#pragma once
// The batch tests' names for the shared test folder helpers.
#include "shared/testing/TempFolder.h"

namespace orvalis::editor::testing {
using orvalis::testing::ReadBytes;
using orvalis::testing::TempFolder;
using orvalis::testing::WriteBytes;
} // namespace orvalis::editor::testing
