/*
 * Creates a uniquely named temporary folder and deletes it with its contents on destruction; if
 * creation fails, the path stays empty and nothing is removed.
 */
#include "GlTestSupport.h"

#include <cstdlib>
#include <string>

namespace orvalis::viewer::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-render-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data()))
        path_ = made;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

} // namespace orvalis::viewer::testing
