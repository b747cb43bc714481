// Script names joined to drive folders and the working directory.
#include <gtest/gtest.h>

#include "platform/drive_map.h"

namespace oralix {
namespace {

// Drive C: is /home/u/drive_c and the working directory is /tmp: lettered names go below the drive
// folder, bare names below /tmp, doubled backslashes collapse and rooted names stay host paths.
TEST(DriveMapJoin, NamesKeepTheirLettersTogether) {
    DriveMap d("/home/u/drive_c", "");
    // The relative cases depend on this change succeeding.
    ASSERT_TRUE(d.changeDir("/tmp"));
    struct Case {
        const char* name;
        const char* host;
    } cases[] = {
        {"C:\\oxhome\\som.wav", "/home/u/drive_c/oxhome/som.wav"},
        {"c:oxhome", "/home/u/drive_c/oxhome"},
        {"C:", "/home/u/drive_c"},
        {"notas.txt", "/tmp/notas.txt"},
        {"dir\\\\sub\\a.b", "/tmp/dir/sub/a.b"},
        {"/usr/bin/env", "/usr/bin/env"},
        {"\\usr\\bin", "/usr/bin"},
    };
    for (const auto& c : cases) EXPECT_EQ(d.hostPath(c.name), c.host) << c.name;
}

}  // namespace
}  // namespace oralix
