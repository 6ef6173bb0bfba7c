// Space reserved ahead of an output's writes: the file's size and bytes are untouched, and what
// a shorter output leaves unused is given back.
#include "writer/space_reservation.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarin {
namespace {

using test::readFile;
using test::TempDir;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

struct FileSpace {
    std::uint64_t size = 0;
    std::uint64_t allocated = 0; // bytes the file system holds for the file
};

FileSpace spaceOf(int fd) {
    struct stat status {};
    EXPECT_EQ(::fstat(fd, &status), 0);
    return {static_cast<std::uint64_t>(status.st_size),
            static_cast<std::uint64_t>(status.st_blocks) * 512};
}

// Whether the folder's file system reserves space at all (tmpfs, ext4, xfs and btrfs do).
bool reservesSpace(int fd) {
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 4096) == 0;
}

class FileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fd_ = ::open((folder_ / "out.cpp").c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override { ::close(fd_); }

    void write(const std::string& bytes) {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    TempDir folder_;
    int fd_ = -1;
};

using SpaceReservationTest = FileFixture;

TEST_F(SpaceReservationTest, ReservesWithoutChangingTheFileAndGivesBackWhatIsNotUsed) {
    if (!reservesSpace(fd_)) {
        GTEST_SKIP() << "the file system of the temporary folder reserves no space";
    }
    const std::string head = "// code\r\n";
    write(head);
    SpaceReservation reservation(fd_, head.size(), 24 * kMiB);
    reservation.wait();
    EXPECT_EQ(reservation.reservedEnd(), head.size() + 24 * kMiB);
    FileSpace space = spaceOf(fd_);
    EXPECT_EQ(space.size, head.size());
    EXPECT_GE(space.allocated, 24 * kMiB);

    // The writes fill part of the space; the rest is given back and the bytes stay as written.
    const std::string body(3 * kMiB + 17, 'x');
    write(body);
    reservation.release(head.size() + body.size());
    space = spaceOf(fd_);
    EXPECT_EQ(space.size, head.size() + body.size());
    EXPECT_LT(space.allocated, 4 * kMiB + kMiB / 16);
    EXPECT_TRUE(readFile(folder_ / "out.cpp") == head + body);
}

TEST_F(SpaceReservationTest, AnOutputLongerThanTheReservationKeepsAllItsBytes) {
    SpaceReservation reservation(fd_, 0, 2 * kMiB);
    const std::string body(5 * kMiB + 3, 'y');
    reservation.wait();
    write(body);
    reservation.release(body.size());
    EXPECT_EQ(spaceOf(fd_).size, body.size());
    EXPECT_TRUE(readFile(folder_ / "out.cpp") == body);
}

TEST(SpaceReservation, WhatCannotBeReservedIsLeftAlone) {
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipeEnds), 0);
    for (const int fd : {pipeEnds[1], -1}) {
        SpaceReservation reservation(fd, 0, 16 * kMiB);
        reservation.release(0);
        EXPECT_EQ(reservation.reservedEnd(), 0U);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

} // namespace
} // namespace tessarin
