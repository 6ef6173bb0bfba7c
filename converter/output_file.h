// An output of the program, a generated source or a picture: a file that appears under its name
// only once it is complete, never in place of anything, or standard output, streamed.
#pragma once

#include "converter/file_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarin {

class Messages;

// The output name that stands for standard output.
inline constexpr std::string_view kStandardOutputName = "-";

// A file output is written into an unnamed file in the folder of its name (O_TMPFILE) and linked
// to the name when complete, with a link that never replaces anything; where the file system has
// no unnamed files, into a hidden temporary name in the same folder, linked the same way and
// then unlinked. So a conversion that is killed, crashes or fills the disk leaves nothing under
// the name (with the hidden name, SIGINT, SIGTERM and SIGHUP still remove it; only SIGKILL can
// leave it behind), two runs for one name leave one complete file, and an existing entry of that
// name (a folder or a dangling link included) is never opened, followed or changed. Standard
// output is written as it comes and has nothing to publish. On Windows, which has no unnamed
// files and no hard-link publishing, the hidden name is made with CREATE_NEW and moved to the
// name by MoveFileExW, which fails when the name exists (output_file_windows.cpp). Never throws.
class OutputFile {
public:
    // NotReplaceable: Replace met something under the name that is neither a regular file, a
    // link nor a folder (a FIFO, a device, a socket), which is left as it is.
    enum class Status { Done, AlreadyExists, CannotCreate, CannotWrite, NotReplaceable };
    // How the file is made before it is published: the way the file system allows, or, for
    // tests of that way, always through a hidden temporary name.
    enum class Staging { Best, HiddenName };
    // What publishing does to an entry that already has the name: Keep it and fail, or Replace
    // it in one rename, so the name denotes the old file until the new one is complete and then
    // the new one, never a part of either.
    enum class Existing { Keep, Replace };

    // name: the path of the file, or kStandardOutputName.
    explicit OutputFile(std::string name, Staging staging = Staging::Best,
                        Existing existing = Existing::Keep);
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool toStandardOutput() const { return name_ == kStandardOutputName; }
    // The name as messages give it: the path, or "standard output".
    std::string_view displayName() const;

    // True when something of any type already has the name. Looks only; creates nothing.
    bool nameTaken() const;

    // Makes the file the output is written into, with read and write permission for everyone
    // less the umask; nothing appears under the name yet. AlreadyExists when the name is taken
    // already, NotReplaceable when Replace finds a FIFO, device or socket under it, CannotCreate
    // when the file cannot be made (a missing folder, no permission).
    Status prepare();

    // Where to write after prepare(): the unpublished file, or standard output.
    int descriptor() const;

    // Writes every byte, through short writes and interruptions; false when the system refuses.
    bool writeAll(const std::uint8_t* bytes, std::size_t size) const;

    // Gives the complete file its name, after every byte has been written, and closes it with
    // the result checked. AlreadyExists when something took the name meanwhile (the file is
    // then dropped), NotReplaceable when a FIFO, device or socket did (Replace), CannotCreate
    // when it could not be linked, CannotWrite when the close
    // reported that not everything was stored; nothing is left under the name then. Standard
    // output: Done.
    Status publish();

    // Drops the unpublished file, or removes the published one while its name still denotes that
    // very file, for a caller whose other output of the same request failed.
    void discard();

    // The errno of the last failure to create, link, write or close the file, or 0.
    int lastError() const { return error_; }

    // Prints the lines a status other than Done calls for, naming this output, with the reason
    // of the failure when the messages give reasons; true for Done.
    bool report(Status status, const Messages& messages) const;

private:
    std::string folder() const;
    Status prepareUnnamed();
    Status prepareHidden();
    Status linkUnnamed() const;
    Status linkHidden();
    Status renameOver();
    bool linkUnnamedToHiddenName();
    void rememberPublished();

    std::string name_;
    Staging staging_;
    Existing existing_;
    FileDescriptor file_;
    std::string hiddenName_; // the temporary name, when the file has one
    bool published_ = false;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    mutable int error_ = 0;
};

} // namespace tessarin
