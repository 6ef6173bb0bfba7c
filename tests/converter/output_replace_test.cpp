// An output that replaces an existing file: the old file stands under the name until the new
// one is complete, then the new one does, by either way of staging; nothing is left beside it.
#include "converter/output_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using Status = OutputFile::Status;
using Staging = OutputFile::Staging;
using Existing = OutputFile::Existing;

// A directory iterator gives entries in no set order, so the names are sorted to compare equal
// with a literal list. It does return names that start with a dot, so hidden temporary names are
// seen.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool write(const OutputFile& file, std::string_view text) {
    return file.writeAll(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); // NOLINT
}

TEST(ReplacingOutput, TheOldFileStaysUntilTheNewOneIsPublished) {
    for (const Staging staging : {Staging::Best, Staging::HiddenName}) {
        SCOPED_TRACE(staging == Staging::Best ? "best staging" : "hidden name");
        const TempDir folder;
        const fs::path name = folder / "out.cpp";
        writeFile(name, "old");
        // Existing::Replace is what lets prepare() succeed although the name is taken.
        OutputFile output(name.string(), staging, Existing::Replace);
        ASSERT_EQ(output.prepare(), Status::Done);
        ASSERT_TRUE(write(output, "new and longer"));
        // Read after all the new text is written but before publish(), so writing straight into
        // the old file would be caught.
        EXPECT_EQ(readFile(name), "old") << "the old file while the new one is written";
        ASSERT_EQ(output.publish(), Status::Done);
        EXPECT_EQ(readFile(name), "new and longer");
        // One entry left means the staged name was turned into the real one, not copied and
        // forgotten.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"out.cpp"});
    }
}

TEST(ReplacingOutput, ADroppedOutputLeavesTheOldFile) {
    for (const Staging staging : {Staging::Best, Staging::HiddenName}) {
        const TempDir folder;
        const fs::path name = folder / "out.cpp";
        writeFile(name, "old");
        {
            // The inner scope ends before the checks, so both discard() and the destructor have
            // run. Neither may remove the file under the name, which this output never published.
            OutputFile output(name.string(), staging, Existing::Replace);
            ASSERT_EQ(output.prepare(), Status::Done);
            ASSERT_TRUE(write(output, "partial"));
            output.discard();
        }
        EXPECT_EQ(readFile(name), "old");
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"out.cpp"});
    }
}

TEST(ReplacingOutput, AFolderUnderTheNameIsNotReplaced) {
    const TempDir folder;
    const fs::path name = folder / "out.cpp";
    fs::create_directory(name);
    OutputFile output(name.string(), Staging::Best, Existing::Replace);
    // The folder does not stop prepare(); it is met at publish(), when the staged file should take
    // the name.
    ASSERT_EQ(output.prepare(), Status::Done);
    ASSERT_TRUE(write(output, "new"));
    EXPECT_EQ(output.publish(), Status::CannotCreate);
    // The system's own reason stays readable after the failure: a file cannot be renamed over a
    // directory.
    EXPECT_EQ(output.lastError(), EISDIR);
    EXPECT_TRUE(fs::is_directory(name));
    // The failed publish() has also cleared away its staged file, as the output is still alive
    // here.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"out.cpp"});
}

} // namespace
} // namespace tessarin::test
