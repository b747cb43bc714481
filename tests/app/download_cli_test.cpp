// roteirix downloading over HTTPS from a server of the test, with the certificates the settings
// add to the system's: what a blind user hears when the server is trusted and when it is not.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/net/test_certificates.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

// Each test gets a fresh temporary home with the settings, a certificate file and the script, and
// a server that answers every request with the eight-byte body "capitulo", matching its
// Content-Length of 8.
class DownloadCli : public ::testing::Test {
protected:
    DownloadCli() {
        authority.writeCertificate(home.dir() / "ca.pem");
        // CERTIFICADOS names ca.pem in the home, so a test that overwrites or removes that file
        // changes what the download trusts.
        TempHome::write(home.dir() / "Oralix.ini", "[ORALIX]\nCERTIFICADOS=" + (home.dir() / "ca.pem").string() + "\n");
        // The script saves to C:\livro.mp3, which the tests find as drive_c/livro.mp3 under the
        // home, then writes v: 0 after a download, 1 when the certificate is refused.
        TempHome::write(home.dir() / "s.txt", "trazdarede \"" + server.url("/livro.mp3", "localhost") +
                                                  "\" \"C:\\livro.mp3\" \"0\" \"Leitor\" \"\" v\nescreve mudo v\n");
    }
    // Runs the script headless and gives its exit status; the speech log is in fala.txt.
    int run() {
        // Stdin comes from /dev/null so the run cannot wait for input; output and errors go to
        // files the tests read.
        const std::string command = "cd '" + home.dir().string() + "' && ORALIX_HOME='" + home.dir().string() + "' '" +
                                    ORALIX_BIN_DIR + "/roteirix' --headless --speech-log fala.txt s.txt >out.txt 2>err.txt </dev/null";
        const int status = std::system(command.c_str());
        // A run ended by a signal gives -1, so ASSERT_EQ(run(), 0) fails instead of passing.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string file(const char* name) const { return TempHome::read(home.dir() / name); }

    TempHome home;
    // Members initialise in declaration order, so authority exists before identity, which it
    // signs; stranger signs nothing here.
    TestIdentity authority = TestIdentity::authority("Autoridade de teste");
    TestIdentity stranger = TestIdentity::authority("Outra autoridade");
    TestIdentity identity = TestIdentity::server("servidor", "DNS:localhost", authority);
    LoopbackHttpServer server{[](const std::string&) {
                                  return LoopbackAnswer{"HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 8\r\n\r\ncapitulo"};
                              },
                              identity};
};

TEST_F(DownloadCli, ATrustedServerIsDownloadedQuietly) {
    ASSERT_EQ(run(), 0) << file("err.txt");
    EXPECT_EQ(file("drive_c/livro.mp3"), "capitulo");
    EXPECT_EQ(file("out.txt"), "0\r\n");
    EXPECT_EQ(file("fala.txt"), "speak: Fim do script\n");
}

TEST_F(DownloadCli, AnUntrustedServerIsToldAndNothingIsStored) {
    // With the unrelated authority's certificate in ca.pem, the server's chain cannot be
    // confirmed.
    stranger.writeCertificate(home.dir() / "ca.pem");
    ASSERT_EQ(run(), 0) << file("err.txt");
    EXPECT_FALSE(std::filesystem::exists(home.dir() / "drive_c" / "livro.mp3"));
    EXPECT_EQ(file("out.txt"), "Erro: certificado do servidor não confirmado.\r\n1\r\n");
    EXPECT_EQ(file("fala.txt"), "speak: Erro: certificado do servidor não confirmado.\nspeak: Fim do script\n");
    // The refusal comes before any request is sent, so the server records none.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(DownloadCli, AnUnreadableCertificatesFileIsTold) {
    // CERTIFICADOS now names a missing file, which gives a different spoken error from the
    // untrusted case.
    std::filesystem::remove(home.dir() / "ca.pem");
    ASSERT_EQ(run(), 0) << file("err.txt");
    EXPECT_FALSE(std::filesystem::exists(home.dir() / "drive_c" / "livro.mp3"));
    EXPECT_EQ(file("fala.txt"), "speak: Erro: arquivo de certificados confiáveis ilegível.\nspeak: Fim do script\n");
}

}  // namespace
}  // namespace oralix::testing
