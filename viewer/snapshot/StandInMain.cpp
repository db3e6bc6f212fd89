// The Orvalis program while the tree has no main of its own: the command line only.
#include "viewer/snapshot/SnapshotRun.h"

int main(int argc, char** argv) { return orvalis::viewer::RunSnapshotCommandLine(argc, argv); }
