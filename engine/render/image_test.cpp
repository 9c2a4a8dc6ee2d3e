// PNG writing: what is written reads back as the same pixels, whatever the rows hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/render/image.h"

namespace {

namespace fs = std::filesystem;

TEST(PngWriting, WhatIsWrittenReadsBackPixelForPixel) {
    const fs::path file = fs::temp_directory_path() / ("gw-png-" + std::to_string(::getpid()) + ".png");
    struct Case {
        const char* what;
        int width, height;
    };
    // A phone's frame is large enough to be packed in pieces side by side, joined into one stream.
    for (Case c : {Case{"one pixel", 1, 1}, Case{"a wide strip", 301, 2}, Case{"a frame", 64, 48},
                   Case{"a phone's frame, packed in pieces", 2340, 1080}, Case{"an odd tall strip", 3, 100003}}) {
        SCOPED_TRACE(c.what);
        engine::render::Image in;
        in.width = c.width;
        in.height = c.height;
        in.rgba.resize(size_t(c.width) * size_t(c.height) * 4);
        // Gradients, flat runs and noise: every filter difference, wrapping below zero included.
        uint32_t noise = 12345;
        for (size_t i = 0; i < in.rgba.size(); ++i) {
            noise = noise * 1103515245u + 12345u;
            const size_t pixel = i / 4, x = pixel % size_t(c.width), y = pixel / size_t(c.width);
            in.rgba[i] = y % 3 == 0 ? uint8_t(noise >> 16) : y % 3 == 1 ? uint8_t(x * 7 + i % 4) : uint8_t(200);
        }
        std::string error;
        ASSERT_TRUE(engine::render::writePng(file.string(), in, error)) << error;
        engine::render::Image out;
        ASSERT_TRUE(engine::render::loadImage(file.string(), out, error)) << error;
        EXPECT_EQ(out.width, in.width);
        EXPECT_EQ(out.height, in.height);
        EXPECT_TRUE(out.rgba == in.rgba);
    }
    fs::remove(file);

    std::string error;
    engine::render::Image none;
    EXPECT_FALSE(engine::render::writePng(file.string(), none, error));
    engine::render::Image one = engine::render::solidImage(2, 2, 0xff0000ffu);
    EXPECT_FALSE(engine::render::writePng("/nonexistent-folder/x.png", one, error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

} // namespace
