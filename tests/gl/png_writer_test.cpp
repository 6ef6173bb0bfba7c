// The PNG writer's files, read back by an independent decoder, and its refusals.
#include "preview/png_writer.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarin::test {
namespace {

// The same pattern as png_check.py: every channel varies with x and y.
Image patternImage(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            // The masks wrap values past 255 on the larger pictures: at x = 300 the alpha is 255 -
            // 300 = -45, stored as 211.
            p[0] = static_cast<std::uint8_t>((x * 7 + y * 3) & 255);
            p[1] = static_cast<std::uint8_t>((x * y) & 255);
            p[2] = static_cast<std::uint8_t>((x + 2 * y) & 255);
            p[3] = static_cast<std::uint8_t>((255 - x) & 255);
        }
    }
    return image;
}

// The script is told only the size and has the pattern built in, so a change to patternImage's
// formulas must be made there too.
ProcessResult checkWithPython(const std::filesystem::path& file, int width, int height) {
    return runProgram(
        TESSARIN_PYTHON,
        {TESSARIN_PNG_CHECK, file.string(), std::to_string(width), std::to_string(height)}, "");
}

TEST(PngWriter, IndependentDecoderReadsBackEveryPixel) {
    struct Size {
        int width;
        int height;
        const char* why;
    };
    // A row takes one filter byte and four bytes a pixel, so 64 pixels make 257 bytes: 255 rows
    // are 65535 bytes, and row 256 has to start a second block. At 400 by 300 the data is 1601 *
    // 300 = 480300 bytes, which needs eight blocks.
    const Size sizes[] = {
        {1, 1, "smallest picture"},
        {3, 2, "rows shorter than a word"},
        {64, 255, "rows fill exactly one stored block of 65535 bytes"},
        {64, 256, "one byte row past a full block"},
        {400, 300, "several stored blocks, long Adler-32 runs"},
    };
    const TempDir dir;
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.why);
        const auto file =
            dir / (std::to_string(size.width) + "x" + std::to_string(size.height) + ".png");
        ASSERT_TRUE(writePng(patternImage(size.width, size.height), file));
        const ProcessResult result = checkWithPython(file, size.width, size.height);
        EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
        EXPECT_EQ(result.standardOutput, "ok\n");
    }
}

// Ties the two entry points together, so that what a test finds out about encodePng's bytes holds
// for writePng's files as well.
TEST(PngWriter, EncodedBytesEqualTheWrittenFile) {
    const Image image = patternImage(5, 4);
    const TempDir dir;
    ASSERT_TRUE(writePng(image, dir / "a.png"));
    const std::vector<std::uint8_t> bytes = encodePng(image);
    EXPECT_EQ(readFile(dir / "a.png"), std::string(bytes.begin(), bytes.end()));
}

TEST(PngWriter, DecoderCatchesAFlippedByte) {
    // Shows that the checks of the decoder test are live: one changed pixel byte breaks the
    // chunk CRC.
    const TempDir dir;
    std::vector<std::uint8_t> bytes = encodePng(patternImage(8, 8));
    // An empty result would make the index below invalid, so the test has to stop here.
    ASSERT_FALSE(bytes.empty());
    // The 8 rows of 33 bytes far outweigh the headers, so the middle of the file lies in pixel
    // data. The exclusive or flips one bit, which changes the byte whatever its value.
    bytes[bytes.size() / 2] ^= 0x10u;
    writeFile(dir / "bad.png", std::string(bytes.begin(), bytes.end()));
    const ProcessResult result = checkWithPython(dir / "bad.png", 8, 8);
    EXPECT_EQ(result.exitCode, 1);
    // The message is checked besides the exit code, so that a script failing for another reason
    // does not pass for a caught error.
    EXPECT_NE(result.standardOutput.find("bad CRC"), std::string::npos) << result.standardOutput;
}

TEST(PngWriter, RefusesPicturesThatCannotBePng) {
    Image mismatched(4, 4);
    mismatched.rgba.pop_back();
    Image negative;
    // Set on a default image, so that no buffer is ever sized from a negative width.
    negative.width = -1;
    negative.height = 2;
    struct Case {
        Image image;
        const char* why;
    };
    const Case cases[] = {
        {Image(), "no pixels at all"},
        {Image(0, 5), "zero width"},
        {Image(5, 0), "zero height"},
        {negative, "negative width"},
        {mismatched, "pixel buffer shorter than the size says"},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A refusal shows as an empty vector from encodePng and as false from writePng, which must
        // not leave a file behind. The cases share one file name, so a leftover would fail the
        // later ones too.
        EXPECT_TRUE(encodePng(c.image).empty());
        EXPECT_FALSE(writePng(c.image, dir / "x.png"));
        EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    }
}

TEST(PngWriter, ReportsAFileThatCannotBeCreated) {
    const TempDir dir;
    // The picture itself is valid, so false can only come from the folder, which nothing creates.
    EXPECT_FALSE(writePng(patternImage(2, 2), dir / "missing-folder" / "a.png"));
}

} // namespace
} // namespace tessarin::test
