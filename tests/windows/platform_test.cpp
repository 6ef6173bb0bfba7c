// The Windows forms of the platform pieces, in the program's own process: output files staged
// and published without ever replacing a name (nor a device under --force), names in UTF-8 at
// the interface and UTF-16 at the system, what a name denotes, inputs opened for reading, and a
// pipe's copy in a temporary file that goes away.
#include "converter/file_identity.h"
#include "converter/input_file.h"
#include "converter/output_file.h"
#include "platform/system_io.h"
#include "platform/windows_text.h"
#include "reader/input_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <io.h>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

namespace tessarin::test {
namespace {

namespace fs = std::filesystem;
using Status = OutputFile::Status;

// A fresh folder under the temporary folder, removed with everything in it.
class Folder {
public:
    // The process id keeps test programs running side by side apart, and the attempt number keeps
    // apart several folders alive in one process, as well as leftovers of an earlier process that
    // had the same id.
    Folder() {
        const fs::path base = fs::temp_directory_path();
        for (unsigned attempt = 0;; ++attempt) {
            path_ = base / ("tessarin-platform-" + std::to_string(::GetCurrentProcessId()) + "-" +
                            std::to_string(attempt));
            // Creating is itself the test for a free name: the call returns false for a folder
            // that is already there, and the next number is tried. Other failures throw, so an
            // unusable temporary folder ends the loop instead of spinning it.
            if (fs::create_directory(path_)) {
                return;
            }
        }
    }
    // The overload with an error code does not throw for a file that cannot be removed, for
    // instance one still held open; an exception leaving a destructor would end the whole test
    // program.
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // With a copy, the first of the two objects to go would remove the folder under the other.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The UTF-8 path of name in the folder, as the program holds names.
    std::string utf8(const std::string& name) const {
        // Goes through char8_t in both directions, because on Windows a path made from plain char
        // is read in the active code page, not as UTF-8.
        const std::u8string text = (path_ / fs::path(toU8(name))).u8string();
        return {text.begin(), text.end()};
    }
    // The same name as utf8 gives, for the checks that the tests make through the standard library
    // instead of the program's own functions.
    fs::path path(const std::string& name) const { return path_ / fs::path(toU8(name)); }

    // Every entry's name, in UTF-8, sorted.
    std::vector<std::string> listing() const {
        // Nothing is filtered out, so a staging file left in the folder shows up and breaks an
        // exact comparison.
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        // A folder is iterated in no specified order; sorting lets the tests compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Changes the type of the bytes, not the bytes: text must already be UTF-8.
    static std::u8string toU8(const std::string& text) { return {text.begin(), text.end()}; }

private:
    fs::path path_;
};

// Binary mode keeps CR LF as two characters. A file that cannot be opened reads as empty, so the
// callers compare with text that is not empty.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the file is
// complete and no longer held open when the next call looks at it. An existing file is cut to
// nothing first.
void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Passes the size along, so no terminating zero is written.
bool put(const OutputFile& file, const std::string& text) {
    return file.writeAll(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The names take one, two and three bytes a character in UTF-8, and one has a space. Each gets a
// fresh folder, so a listing of exactly that name shows both that it came back unchanged and that
// nothing else was left.
TEST(WindowsOutputFile, PublishesUnderAUtf8NameOnlyWhenCompleteAndLeavesNoStagingFile) {
    for (const std::string name : {"plain.cpp", "é.cpp", "漢字.cpp", "Ünïcödé 模型.cpp"}) {
        SCOPED_TRACE(name);
        const Folder folder;
        OutputFile file(folder.utf8(name));
        ASSERT_EQ(file.prepare(), Status::Done);
        ASSERT_TRUE(put(file, "line\r\n"));
        EXPECT_FALSE(fs::exists(folder.path(name))) << "nothing under the name before publishing";
        ASSERT_EQ(file.publish(), Status::Done);
        EXPECT_EQ(readAll(folder.path(name)), "line\r\n") << "bytes as written, CR LF kept";
        EXPECT_EQ(folder.listing(), std::vector<std::string>{name});
    }
}

// Both outputs are prepared before either is published, so the name is free for both at first and
// the clash can only be found by the second publish. The listing is taken while both objects still
// live: the loser's staging file must already be gone by then.
TEST(WindowsOutputFile, TwoOutputsOfOneNameLeaveTheFirstAndTellTheSecondItExists) {
    const Folder folder;
    OutputFile first(folder.utf8("out.cpp"));
    OutputFile second(folder.utf8("out.cpp"));
    ASSERT_EQ(first.prepare(), Status::Done);
    ASSERT_EQ(second.prepare(), Status::Done);
    ASSERT_TRUE(put(first, "first"));
    ASSERT_TRUE(put(second, "second"));
    EXPECT_EQ(first.publish(), Status::Done);
    EXPECT_EQ(second.publish(), Status::AlreadyExists);
    EXPECT_EQ(readAll(folder.path("out.cpp")), "first");
    EXPECT_EQ(folder.listing(), std::vector<std::string>{"out.cpp"});
}

// By default prepare itself refuses a taken name, whether a file or a folder holds it, so nothing
// is written or published here.
TEST(WindowsOutputFile, AnExistingNameIsRefusedBeforeAndNeverChanged) {
    const Folder folder;
    writeAll(folder.path("keep.cpp"), "old");
    fs::create_directory(folder.path("dir.cpp"));
    OutputFile overFile(folder.utf8("keep.cpp"));
    EXPECT_EQ(overFile.prepare(), Status::AlreadyExists);
    OutputFile overFolder(folder.utf8("dir.cpp"));
    EXPECT_EQ(overFolder.prepare(), Status::AlreadyExists);
    EXPECT_EQ(readAll(folder.path("keep.cpp")), "old");
    EXPECT_TRUE(fs::is_directory(folder.path("dir.cpp")));
}

// With Existing::Replace a taken name no longer stops prepare; what stands there is dealt with in
// publish.
TEST(WindowsOutputFile, ReplaceTakesAFileWholeAndLeavesAFolderAlone) {
    const Folder folder;
    writeAll(folder.path("old.cpp"), "old");
    OutputFile replacing(folder.utf8("old.cpp"), OutputFile::Staging::Best,
                         OutputFile::Existing::Replace);
    ASSERT_EQ(replacing.prepare(), Status::Done);
    ASSERT_TRUE(put(replacing, "new"));
    EXPECT_EQ(readAll(folder.path("old.cpp")), "old")
        << "the old file stands until the new is done";
    EXPECT_EQ(replacing.publish(), Status::Done);
    EXPECT_EQ(readAll(folder.path("old.cpp")), "new");

    fs::create_directory(folder.path("dir.cpp"));
    OutputFile overFolder(folder.utf8("dir.cpp"), OutputFile::Staging::Best,
                          OutputFile::Existing::Replace);
    // Unlike the default mode, prepare succeeds over a folder here and the refusal comes only from
    // publish, with EISDIR as the reason.
    ASSERT_EQ(overFolder.prepare(), Status::Done);
    EXPECT_EQ(overFolder.publish(), Status::CannotCreate);
    EXPECT_EQ(overFolder.lastError(), EISDIR);
    EXPECT_TRUE(fs::is_directory(folder.path("dir.cpp")));
    // Taken after one publish that succeeded and one that failed: neither may leave a staging
    // file.
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"dir.cpp", "old.cpp"}));
}

// --force replaces files, never a device such as NUL, in any folder or case.
TEST(WindowsOutputFile, ReplaceRefusesADevice) {
    const Folder folder;
    // The plain NUL and CON have no folder, while the lower-case nul lies in the test's own
    // folder, where an ordinary file could have been made. All are refused in prepare, before
    // anything is staged, which the empty listing confirms.
    for (const std::string& name : {std::string("NUL"), folder.utf8("nul"), std::string("CON")}) {
        SCOPED_TRACE(name);
        OutputFile device(name, OutputFile::Staging::Best, OutputFile::Existing::Replace);
        EXPECT_EQ(device.prepare(), Status::NotReplaceable);
    }
    EXPECT_TRUE(folder.listing().empty());
}

// Names of one file compare equal whatever their spelling: the file index of an existing file
// (through a hard link too), the full path without regard to case of a missing one.
TEST(WindowsFileIdentity, SpellingsOfOneFileAreOneFile) {
    const Folder folder;
    writeAll(folder.path("old.cpp"), "old");
    fs::create_hard_link(folder.path("old.cpp"), folder.path("link.cpp"));
    // The file exists under one spelling only; the other differs in case.
    EXPECT_EQ(entryIdentity(folder.utf8("old.cpp")), entryIdentity(folder.utf8("OLD.CPP")));
    EXPECT_EQ(entryIdentity(folder.utf8("old.cpp")), entryIdentity(folder.utf8("link.cpp")));
    EXPECT_EQ(entryIdentity(folder.utf8("old.cpp")).kind, FileIdentity::Kind::Existing);
    // Neither name exists, so there is no file to ask: the extra dot component and the difference
    // in case both have to vanish from the path before the comparison.
    EXPECT_EQ(entryIdentity(folder.utf8("new.cpp")), entryIdentity(folder.utf8(".\\NEW.cpp")));
    EXPECT_NE(entryIdentity(folder.utf8("new.cpp")), entryIdentity(folder.utf8("new.h")));
    EXPECT_EQ(followedIdentity(folder.utf8("old.cpp")), entryIdentity(folder.utf8("old.cpp")));
    // A missing file has no followed identity at all, whereas entryIdentity still gives one that
    // can be compared, as the two checks before show.
    EXPECT_FALSE(followedIdentity(folder.utf8("new.cpp")).has_value());
}

// Runs discard after publish twice: once with the published file still in place and once after
// another file has taken its name. Nothing is written to either output, so an empty file is
// published.
TEST(WindowsOutputFile, DiscardRemovesThePublishedFileOnlyWhileTheNameStillDenotesIt) {
    const Folder folder;
    OutputFile ours(folder.utf8("out.cpp"));
    ASSERT_EQ(ours.prepare(), Status::Done);
    ASSERT_EQ(ours.publish(), Status::Done);
    ours.discard();
    EXPECT_TRUE(folder.listing().empty()) << "our own published file goes";

    OutputFile replaced(folder.utf8("out.cpp"));
    ASSERT_EQ(replaced.prepare(), Status::Done);
    ASSERT_EQ(replaced.publish(), Status::Done);
    // Someone else's file takes the name meanwhile.
    writeAll(folder.path("other"), "theirs");
    // The move puts a different file under the same name, so the name alone no longer tells
    // whether the file is ours. The call returns nonzero on success.
    ASSERT_NE(::MoveFileExW(folder.path("other").c_str(), folder.path("out.cpp").c_str(),
                            MOVEFILE_REPLACE_EXISTING),
              0);
    replaced.discard();
    EXPECT_EQ(readAll(folder.path("out.cpp")), "theirs");
}

// The missing folder is reported by prepare, so a caller learns of it before producing any text.
TEST(WindowsOutputFile, AMissingFolderCannotBeCreatedIn) {
    const Folder folder;
    OutputFile file(folder.utf8("missing/out.cpp"));
    EXPECT_EQ(file.prepare(), Status::CannotCreate);
    EXPECT_EQ(file.lastError(), ENOENT);
}

TEST(WindowsInputFile, OpensAUtf8NameAndRefusesFoldersAndMissingFiles) {
    const Folder folder;
    writeAll(folder.path("漢字.ase"), "*MESH");
    const FileDescriptor input = openInputFile(folder.utf8("漢字.ase"));
    ASSERT_TRUE(input.isOpen());
    // Sixteen bytes are more than the five in the file, so surplus bytes in the input would show
    // in the comparison.
    std::string bytes(16, '\0');
    const ssize_t got = readSome(input.get(), bytes.data(), bytes.size());
    // A failed read returns a negative count, which as an unsigned size would take in the whole
    // buffer; it is treated as no bytes, and the comparison then fails plainly.
    EXPECT_EQ(bytes.substr(0, got > 0 ? static_cast<std::size_t>(got) : 0), "*MESH");

    fs::create_directory(folder.path("dir.ase"));
    // errno is checked straight after each refused open, since a later call may overwrite it.
    EXPECT_FALSE(openInputFile(folder.utf8("dir.ase")).isOpen());
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(openInputFile(folder.utf8("none.ase")).isOpen());
    EXPECT_EQ(errno, ENOENT);
}

// The copy of a pipe lies in a temporary file that is gone once the copy is.
// The name, without its folder, of the file a descriptor reads or writes.
std::wstring fileNameOf(int fd) {
    // The handle still belongs to the descriptor and must not be closed here.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    std::array<wchar_t, 1024> path{};
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    // Zero means failure, and a buffer too small gives the size needed instead of the length
    // written. Both return an empty name, which the test checks for.
    if (length == 0 || length >= path.size()) {
        return {};
    }
    // Only the last part is kept: the system returns the full path in its own form, with a prefix
    // that the temporary folder's usual spelling lacks.
    return fs::path(std::wstring(path.data(), length)).filename().wstring();
}

TEST(WindowsInputCopy, CopiesAPipeWholeIntoATemporaryFileThatGoesAway) {
    std::string text;
    // Each line has 15 fixed bytes and its number's digits: 300000 and 88890, so 388890 bytes in
    // all.
    for (int line = 0; line < 20000; ++line) {
        text += "*MESH_VERTEX " + std::to_string(line) + "\r\n";
    }
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // The whole text is written before anything reads, on this one thread, so the pipe is asked
    // for a buffer of 1048576 bytes; with too small a one WriteFile would wait for ever.
    ASSERT_NE(::CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20), 0);
    DWORD written = 0;
    // The write end is closed right after this: a reader sees the end of a pipe only when no write
    // end is left open.
    ASSERT_NE(
        ::WriteFile(writeEnd, text.data(), static_cast<DWORD>(text.size()), &written, nullptr), 0);
    ::CloseHandle(writeEnd);
    // The descriptor takes over the read end, so closing it at the end of the test closes the
    // handle too, and readEnd needs no CloseHandle.
    const int input = ::_open_osfhandle(reinterpret_cast<intptr_t>(readEnd), 0);
    ASSERT_GE(input, 0);

    // The copy's own file, found by its descriptor: other programs' copies may come and go in
    // the same folder meanwhile (tools/windows runs tests side by side).
    std::wstring copyName;
    {
        // The enclosing block sets the copy's lifetime: the file must exist inside it and be gone
        // after it.
        const InputCopy copy(input);
        EXPECT_FALSE(copy.readFailed());
        ASSERT_EQ(copy.size(), text.size());
        ASSERT_GE(copy.descriptor(), 0) << "a temporary file, not memory";
        std::string back(text.size(), '\0');
        std::size_t done = 0;
        // A read may return fewer bytes than asked for, so the loop goes on from where the last
        // one ended; the assertion stops it at an early end or an error. No seek comes first: the
        // descriptor has to stand at the start of the copy.
        while (done < back.size()) {
            const ssize_t got = readSome(copy.descriptor(), back.data() + done, back.size() - done);
            ASSERT_GT(got, 0);
            done += static_cast<std::size_t>(got);
        }
        EXPECT_EQ(back, text);
        copyName = fileNameOf(copy.descriptor());
        EXPECT_TRUE(copyName.starts_with(L"tessarin-") && copyName.ends_with(L".tmp"));
        EXPECT_TRUE(fs::exists(fs::temp_directory_path() / copyName));
    }
    // An empty name would make the path below the temporary folder itself, which exists, so a
    // failed lookup is reported here as what it is.
    ASSERT_FALSE(copyName.empty());
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / copyName));
    ::_close(input);
}

// The texts include the empty one and a clef outside the 16-bit range, which takes four bytes in
// UTF-8 and a surrogate pair in UTF-16.
TEST(WindowsText, Utf8AndUtf16RoundTripAndBrokenBytesMatchNothing) {
    for (const std::string text : {"", "cube.ase", "é", "漢字", "𝄞 clef"}) {
        EXPECT_EQ(narrowed(widened(text)), text);
    }
    // Two bytes become one UTF-16 unit.
    EXPECT_EQ(widened("\xC3\xA9"), L"\u00E9");
    // The byte FF occurs in no valid UTF-8. It becomes the replacement character, and its
    // neighbours stay as they are.
    EXPECT_EQ(widened("a\xFFz"), L"a\uFFFDz");
    EXPECT_EQ(errnoFromSystemError(ERROR_FILE_NOT_FOUND), ENOENT);
    EXPECT_EQ(errnoFromSystemError(ERROR_FILE_EXISTS), EEXIST);
    EXPECT_EQ(errnoFromSystemError(ERROR_ACCESS_DENIED), EACCES);
    EXPECT_EQ(errnoFromSystemError(ERROR_DISK_FULL), ENOSPC);
}

} // namespace
} // namespace tessarin::test
