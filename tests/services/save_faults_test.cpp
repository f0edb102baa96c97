// Failed writes: whatever step fails, the last good document stays on disk.

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "core/log.h"
#include "save_fixture.h"

namespace {

// Makes one step of a document write fail at a time and checks that a restart still finds the last
// good document. FaultyFiles stands in for the real file layer and fails the step its Fault names;
// SaveFaults first builds a known main file and backup, then swaps it in, makes one change and
// compares log, memory and disk. Real files are then put back to play the restart and the next
// save. The last test uses no fault object: it kills a saving child process and loads whatever is
// left.
enum class Fault {
    CREATE,
    WRITE,
    SHORT_WRITE,
    ZERO_WRITE,
    SYNC,
    CLOSE,
    RENAME_TO_BAK,
    RENAME_TO_MAIN,
    BOTH_RENAMES
};

// Real files, with one step made to fail.
class FaultyFiles : public SaveFiles {
  public:
    explicit FaultyFiles(Fault f) : fault(f) {}
    Fault fault;

    int create(const std::string& path) override {
        return fault == Fault::CREATE ? -1 : SaveFiles::create(path);
    }
    ssize_t write(int fd, const char* data, size_t size) override {
        // -1 is an error and 0 is no progress. A writer that loops until all bytes are out would
        // spin forever on 0 unless it treats it as a failure.
        if (fault == Fault::WRITE) return -1;
        if (fault == Fault::ZERO_WRITE) return 0;
        if (fault == Fault::SHORT_WRITE) {
            // Half the text goes out, then the disk is full.
            if (_wrote) return -1;
            // Remembers the partial write, so the call for the remaining half is the one that
            // fails. The writer must handle a short count by continuing, not by taking it for
            // success.
            _wrote = true;
            return SaveFiles::write(fd, data, size / 2);
        }
        return SaveFiles::write(fd, data, size);
    }
    bool sync(int fd) override { return fault != Fault::SYNC && SaveFiles::sync(fd); }
    bool close(int fd) override {
        // The descriptor is closed for real before the failure is reported, so the test leaks
        // nothing.
        bool ok = SaveFiles::close(fd);
        return fault != Fault::CLOSE && ok;
    }
    bool rename(const std::string& from, const std::string& to) override {
        // Tells the two renames of a write apart by the target's suffix; a target not ending in
        // ".bak" is handled as the main file.
        bool to_bak = to.size() > 4 && to.compare(to.size() - 4, 4, ".bak") == 0;
        if (to_bak && (fault == Fault::RENAME_TO_BAK || fault == Fault::BOTH_RENAMES)) return false;
        if (!to_bak && (fault == Fault::RENAME_TO_MAIN || fault == Fault::BOTH_RENAMES))
            return false;
        return SaveFiles::rename(from, to);
    }

  private:
    bool _wrote = false;
};

struct Warning {
    const char* text; // followed by a path of the folder
    const char* file;
};

struct FaultCase {
    const char* label;
    Fault fault;
    // Exact lines in the order they are logged; an additional message fails the case as well.
    std::vector<Warning> warnings;
    // True when the fault comes before any rename, so main file and backup must stay byte for byte
    // the same.
    bool main_unchanged;
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }
};

const Warning CANNOT_WRITE{"Save: cannot write ", "korvane.json.tmp"};
const Warning CANNOT_KEEP{"Save: cannot keep ", "korvane.json.bak"};
const Warning CANNOT_RENAME{"Save: cannot rename ", "korvane.json.tmp"};

class SaveFaults : public SaveFolder, public ::testing::WithParamInterface<FaultCase> {
  protected:
    // Two good writes: the main file holds 2 coins, the backup 1.
    void establish() {
        // The session value is a marker: it must survive the failed write, and it must not turn up
        // in a log line.
        plant_doc(Save::PATH, settled_doc({{"account_session", "SECRET-SESSION"}}));
        Save::add_coins(1);
        Save::add_coins(1);
        ASSERT_EQ(on_disk()["coins"], 2);
        ASSERT_EQ(on_disk(Save::BAK)["coins"], 1);
    }
};

TEST_P(SaveFaults, NoFailedWriteLosesTheLastGoodDocument) {
    establish();
    std::string main_before = slurp(Save::PATH);
    std::string bak_before = slurp(Save::BAK);

    Save::set_files(std::make_shared<FaultyFiles>(GetParam().fault));
    KvLog::Capture log;
    Save::add_coins(1);
    // Stops here on a different count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(log.lines().size(), GetParam().warnings.size());
    for (size_t i = 0; i < log.lines().size(); ++i)
        EXPECT_EQ(log.lines()[i], GetParam().warnings[i].text + at(GetParam().warnings[i].file));
    for (const auto& l : log.lines())
        EXPECT_EQ(l.find("SECRET"), std::string::npos) << "a value of the document was logged";
    EXPECT_EQ(Save::coins(), 3) << "the change lives on in memory";

    if (GetParam().main_unchanged) {
        EXPECT_EQ(slurp(Save::PATH), main_before);
        EXPECT_EQ(slurp(Save::BAK), bak_before);
    }

    // What a restart would find now.
    Save::set_files(nullptr);
    reload();
    // The exact number depends on the step. A failed rename to the backup still lets the new
    // document through, so 3 is on disk; a failed rename to the main name leaves the old document
    // in the backup, so 2 is found there.
    EXPECT_GE(Save::coins(), 2) << "less than the last good document is left on disk";
    EXPECT_EQ(Save::account_session(), "SECRET-SESSION");
    EXPECT_FALSE(exists("korvane.json.damaged"));

    // The next change writes again, and keeps a good backup.
    Save::add_coins(10);
    reload();
    EXPECT_GE(Save::coins(), 12);
    // This save must rotate a document with at least 2 coins. After a failed create, for example,
    // main goes from 2 to 12 and the backup from 1 to 2.
    EXPECT_GE(KvJson::as_int(on_disk(Save::BAK)["coins"]), 2);
    EXPECT_FALSE(exists("korvane.json.tmp"));
}

// Faults up to close give one warning and touch neither document. Failing to keep the backup does
// not stop the write, which is why both_renames logs two warnings, one for each rename.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFaults,
    ::testing::Values(
        FaultCase{"create", Fault::CREATE, {CANNOT_WRITE}, true},
        FaultCase{"write", Fault::WRITE, {CANNOT_WRITE}, true},
        FaultCase{"short_write", Fault::SHORT_WRITE, {CANNOT_WRITE}, true},
        FaultCase{"zero_write", Fault::ZERO_WRITE, {CANNOT_WRITE}, true},
        FaultCase{"sync", Fault::SYNC, {CANNOT_WRITE}, true},
        FaultCase{"close", Fault::CLOSE, {CANNOT_WRITE}, true},
        FaultCase{"rename_to_bak", Fault::RENAME_TO_BAK, {CANNOT_KEEP}, false},
        FaultCase{"rename_to_main", Fault::RENAME_TO_MAIN, {CANNOT_RENAME}, false},
        FaultCase{"both_renames", Fault::BOTH_RENAMES, {CANNOT_KEEP, CANNOT_RENAME}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SaveFolder, FailedWriteLeavesNoTemporaryFile) {
    plant_doc(Save::PATH, settled_doc());
    Save::set_files(std::make_shared<FaultyFiles>(Fault::CLOSE));
    KvLog::Capture log;
    Save::add_coins(1);
    EXPECT_FALSE(exists("korvane.json.tmp"));
    EXPECT_FALSE(exists(Save::BAK)) << "the backup is not touched";
    EXPECT_EQ(S(on_disk()), S(settled_doc()));
}

// The worst point to stop: the main file has already become the backup and the new one has not
// arrived. The backup then holds the 5 coins, and the temporary file is left in place.
TEST_F(SaveFolder, FailedLastRenameLeavesTheBackupForTheNextLoad) {
    plant_doc(Save::PATH, settled_doc({{"coins", 5}}));
    Save::set_files(std::make_shared<FaultyFiles>(Fault::RENAME_TO_MAIN));
    KvLog::Capture log;
    Save::add_coins(1);
    EXPECT_FALSE(exists(Save::PATH));
    EXPECT_EQ(on_disk(Save::BAK)["coins"], 5);
    EXPECT_TRUE(exists("korvane.json.tmp"));
}

// A child process saves in a loop and is killed at a random moment; the
// folder must always hold a loadable document at least as new as before.
TEST_F(SaveFolder, KilledWhileSavingAlwaysLeavesALoadableDocument) {
    plant_doc(Save::PATH, settled_doc({{"coins", 0}}));
    // The fixed seed repeats the same delays in each run; the exact point of the kill still
    // depends on scheduling.
    std::mt19937 rng(12345);
    int64_t seen = 0;
    for (int round = 0; round < 25; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Drops the document inherited through fork(), so the child continues from what is on
            // disk.
            reload();
            for (int i = 0; i < 1000000; ++i) Save::add_coins(1);
            // Leaves without the test framework's teardown, which would delete the folder the
            // parent is still using.
            _exit(0);
        }
        usleep(std::uniform_int_distribution<int>(200, 40000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that nothing writes while the parent loads, and
        // no zombie process remains.
        waitpid(pid, &status, 0);

        KvLog::Capture log;
        reload();
        int64_t now = Save::coins();
        EXPECT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines()[0];
        // A kill between the two renames leaves the backup, which holds the document from just
        // before that write. The count may therefore lack the last coin but cannot fall below what
        // the previous round saw.
        EXPECT_GE(now, seen) << "round " << round << " went back in time";
        ASSERT_FALSE(exists("korvane.json.damaged")) << "round " << round;
        seen = now;
    }
    EXPECT_GT(seen, 0) << "the child never saved";
}

} // namespace
