// The package reader on a sound archive whose members (names, sizes, texts) are fuzzed.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvalis;
    FuzzedDataProvider input(data, size);
    const std::string archive = fuzz::BuildZip(fuzz::PackageMembersFrom(input, "f.lnd"));
    auto read = ReadPackageBytes(archive, "f.lnd");
    if (!read) {
        fuzz::Require(read.error().number != 0, "an error has a number");
        fuzz::RequireOneLine(read.error().description, "error description on one line");
        return 0;
    }
    fuzz::Require(read->cells.size() == static_cast<size_t>(kCellCount), "a read package has every cell");
    fuzz::RequireRoundTrip(*read);
    return 0;
}
