#pragma once
// The mesh import tests' name for the shared test folder helper.
#include "shared/testing/TempFolder.h"

namespace orvalis::viewer::test {
using orvalis::testing::TempFolder;
} // namespace orvalis::viewer::test
