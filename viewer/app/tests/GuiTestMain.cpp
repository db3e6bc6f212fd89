// GL tests need a QGuiApplication for the window system and fonts; listing the tests (as the
// build's test discovery does, possibly without a display) needs none.
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<QGuiApplication> app;
    if (!listing) app = std::make_unique<QGuiApplication>(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
