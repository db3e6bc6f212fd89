// The main of the test binaries that open windows or draw with OpenGL: they need an application
// for the window system and fonts (a widget one, which serves the GL tests as well); listing the
// tests, as test discovery does without a display, needs none.
#include <cstring>
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<QApplication> app;
    if (!listing) app = std::make_unique<QApplication>(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
