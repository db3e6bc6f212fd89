#pragma once
// Lets tests make a package save fail at a chosen step, so they can check that nothing is lost
// (file permissions cannot do this: they do not stop root, and the test machines run as root).
namespace orvalis {

enum class PackageWriteStep { None, BuildArchive, CreateTemporary, WriteTemporary, FlushTemporary, Replace };

// The step at which every following WritePackageFile fails in this process; None to switch off.
void SetPackageWriteFault(PackageWriteStep step);
PackageWriteStep PackageWriteFault();

} // namespace orvalis
