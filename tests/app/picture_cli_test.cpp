// IMAGEM in a run without a screen: the picture the script shows is recorded beside the screen
// dump, and the user hears that it cannot be shown.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_pictures.h"

namespace {

namespace fs = std::filesystem;

class PictureCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-picture-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::ofstream(dir_ / "foto.jpg", std::ios::binary) << oralix::testing::solidJpeg(24, 16, {10, 20, 200});
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string read(const std::string& name) const {
        std::ifstream f(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Runs the script headless with the screen dump and the speech log; the exit status.
    int runHeadless(const std::string& script) {
        std::ofstream(dir_ / "s.txt") << script;
        std::string cmd = "cd '" + dir_.string() + "' && ORALIX_HOME='" + dir_.string() + "' '" + ORALIX_BIN_DIR +
                          "/roteirix' --headless --audio none --speech-log fala.txt --screen-dump tela.txt s.txt >out.txt 2>err.txt </dev/null";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    fs::path dir_;
};

TEST_F(PictureCli, ThePictureShownIsRecordedBesideTheScreenDump) {
    ASSERT_EQ(runHeadless("imagem \"foto.jpg\" 16 32\nescreve mudo \"pronto\"\n"), 0) << read("err.txt");
    EXPECT_EQ(read("tela.txt.imagem"), "arquivo=foto.jpg\nx=16\ny=32\nlargura=24\naltura=16\n");
    EXPECT_NE(read("fala.txt").find("speak: Imagem não pode ser mostrada sem tela.\n"), std::string::npos) << read("fala.txt");
    EXPECT_EQ(read("tela.txt").substr(0, 6), "pronto") << "the screen itself is unchanged";

    // Removed before the end: the companion is emptied, so none of the earlier run is left.
    ASSERT_EQ(runHeadless("imagem \"foto.jpg\"\nimagem\n"), 0) << read("err.txt");
    EXPECT_TRUE(fs::exists(dir_ / "tela.txt.imagem"));
    EXPECT_EQ(read("tela.txt.imagem"), "");
}

}  // namespace
