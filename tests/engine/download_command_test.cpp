// TRAZDAREDE in scripts, against a server on loopback: the result variable, the file under the
// script's own name, the spoken HTTP errors, the operands it refuses, and over HTTPS the
// certificates the settings add to the system's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/net/test_certificates.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

class DownloadCommand : public ::testing::Test {
protected:
    // Each test gets a fresh home with C:\work as the current folder, so the file named in the
    // script lands where get reads it back.
    void SetUp() override {
        std::filesystem::create_directories(home.driveC() / "work");
        r = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "", home.environment());
        ASSERT_TRUE(r->sys().drives.changeDir("C:\\work"));
    }
    std::string get(const char* name) const { return TempHome::read(home.driveC() / "work" / name); }

    // The server answers only /musica.mp3, with five bytes. Every other path gets a 404 with an
    // empty body, and the missing-page test relies on that.
    LoopbackHttpServer server{[](const std::string& request) {
        if (requestPath(request) == "/musica.mp3")
            return LoopbackAnswer{"HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 5\r\n\r\nABCDE"};
        return LoopbackAnswer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
    }};
    // Members are destroyed in reverse order, so the run and the home go before the server.
    TempHome home;
    std::unique_ptr<ScriptRun> r;
};

TEST_F(DownloadCommand, StoresTheFileAndGivesZero) {
    // Operands in order are the address, the file name, a third operand ("0" or "1" here), the
    // User-Agent, an empty text and the result variable. The file keeps the case of its name,
    // Musica.mp3.
    const ScriptResult result = r->run("trazdarede \"" + server.url("/musica.mp3") + "\" \"Musica.mp3\" \"1\" \"Agente\" \"\" v\n");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r->var("v"), "0");
    EXPECT_EQ(get("Musica.mp3"), "ABCDE");
    // The fourth operand is sent as the User-Agent header of the first request.
    EXPECT_EQ(testing::requestHeader(server.requests().at(0), "User-Agent"), "Agente");
}

TEST_F(DownloadCommand, AMissingPageIsSpokenAndGivesOne) {
    const ScriptResult result = r->run("trazdarede \"" + server.url("/nada") + "\" \"nada.bin\" \"0\" \"Agente\" \"\" v\n");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r->var("v"), "1");
    // The 404 is reported on the console in Windows-1252, yet the run ends normally and v is 1.
    EXPECT_NE(r->output().find("Erro http404: P\xE1gina n\xE3o encontrada."), std::string::npos);
}

TEST_F(DownloadCommand, RefusedOperandsFailTheCommand) {
    // A third operand of "2", and a line one operand short, are both refused, and the empty
    // request list shows that neither reached the server.
    for (const char* line : {"trazdarede \"u\" \"f\" \"2\" \"a\" \"\" v\n", "trazdarede \"u\" \"f\" \"0\" \"a\" v\n"}) {
        EXPECT_EQ(r->run(line).outcome, Outcome::RunTimeError) << line;
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(DownloadCommand, AnEmptyUrlGivesOneWithoutFailingTheCommand) {
    // Unlike the refused operands above, an empty address only sets v to 1 and the run goes on.
    ASSERT_EQ(r->run("trazdarede \"\" \"f.bin\" \"0\" \"a\" \"\" v\n").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r->var("v"), "1");
}

// [ORALIX] CERTIFICADOS names the test's authority; the server's certificate is made per case.
class DownloadCommandTls : public ::testing::Test {
protected:
    DownloadCommandTls() {
        std::filesystem::create_directories(home.driveC() / "work");
        // The authority's certificate is written in the home folder itself, outside drive C, and
        // the CERTIFICADOS line names it by its full host path.
        authority.writeCertificate(home.dir() / "ca.pem");
    }
    // Runs one TRAZDAREDE of `url` into C:\work\f.bin with CERTIFICADOS set to `certificates`.
    ScriptResult fetch(const std::string& url, const std::string& certificates) {
        // The settings text goes to the run's constructor, so each fetch builds a new run with its
        // own CERTIFICADOS line.
        r = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "[ORALIX]\nCERTIFICADOS=" + certificates + "\n",
                                        home.environment());
        // gtest's ASSERT macros only work in functions returning void, so a failed folder change
        // throws instead.
        if (!r->sys().drives.changeDir("C:\\work")) throw std::runtime_error("no C:\\work");
        return r->run("trazdarede \"" + url + "\" \"f.bin\" \"0\" \"Agente\" \"\" v\n");
    }
    std::filesystem::path stored() const { return home.driveC() / "work" / "f.bin"; }
    std::string trusted() const { return (home.dir() / "ca.pem").string(); }
    // Looks for an exact match among the spoken lines, which are UTF-8.
    bool heard(const std::string& text) const {
        const std::vector<std::string> spoken = r->spoken();
        return std::find(spoken.begin(), spoken.end(), text) != spoken.end();
    }

    TempHome home;
    TestIdentity authority = TestIdentity::authority("Autoridade de teste");
    std::unique_ptr<ScriptRun> r;
};

TEST_F(DownloadCommandTls, TheTrustedAuthorityAndTheRightNameDownload) {
    const TestIdentity identity = TestIdentity::server("servidor", "DNS:localhost,IP:127.0.0.1", authority);
    LoopbackHttpServer server([](const std::string&) { return LoopbackAnswer{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsigilo"}; }, identity);
    for (const char* host : {"127.0.0.1", "localhost"}) {
        // The file is removed first, so each host's download is shown to write it afresh.
        std::filesystem::remove(stored());
        const ScriptResult result = fetch(server.url("/f", host), trusted());
        ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
        EXPECT_EQ(r->var("v"), "0") << host << "\n" << r->output();
        EXPECT_EQ(TempHome::read(stored()), "sigilo") << host;
        // A successful download writes nothing to the console.
        EXPECT_EQ(r->output(), "") << host;
    }
}

TEST_F(DownloadCommandTls, RefusedCertificatesGiveOneAndAreSpoken) {
    const TestIdentity stranger = TestIdentity::authority("Outra autoridade");
    TempHome::write(home.dir() / "lixo.pem", "isto n\xE3o \xE9 um certificado\n");
    struct Case {
        const char* what;
        const TestIdentity* signer;
        const char* altNames;
        std::string certificates;
        const char* heard;  // UTF-8, as the speech log has it
    };
    // The first two cases fail on the server's certificate: one is signed by a stranger, the other
    // is signed by the trusted authority but names neither localhost nor 127.0.0.1. The last two
    // fail on the trust file, one missing and one holding no certificate, and they are spoken with
    // a different message.
    const Case cases[] = {
        {"untrusted authority", &stranger, "DNS:localhost", trusted(), "Erro: certificado do servidor não confirmado."},
        {"certificate for another name", &authority, "DNS:outro.example,IP:127.0.0.2", trusted(), "Erro: certificado do servidor não confirmado."},
        {"CERTIFICADOS names no file", &authority, "DNS:localhost", (home.dir() / "falta.pem").string(), "Erro: arquivo de certificados confiáveis ilegível."},
        {"CERTIFICADOS names no certificate", &authority, "DNS:localhost", (home.dir() / "lixo.pem").string(), "Erro: arquivo de certificados confiáveis ilegível."},
    };
    for (const Case& c : cases) {
        const TestIdentity identity = TestIdentity::server("servidor", c.altNames, *c.signer);
        LoopbackHttpServer server([](const std::string&) { return LoopbackAnswer{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsigilo"}; }, identity);
        const ScriptResult result = fetch(server.url("/f", "localhost"), c.certificates);
        // A refused certificate does not fail the command: the run ends normally, with v set to 1.
        ASSERT_EQ(result.outcome, Outcome::NormalEnd) << c.what << ": " << result.cause;
        EXPECT_EQ(r->var("v"), "1") << c.what;
        EXPECT_TRUE(heard(c.heard)) << c.what << "\n" << r->output();
        EXPECT_FALSE(std::filesystem::exists(stored())) << c.what;
        // The server's request list stays empty and no file is stored in any case.
        EXPECT_TRUE(server.requests().empty()) << c.what;
    }
}

}  // namespace
}  // namespace oralix::testing
