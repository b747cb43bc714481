// TRAZDAREDE in scripts, against a server on loopback: the result variable, the file under the
// script's own name, the spoken HTTP errors, and the operands it refuses.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/loopback_http_server.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

class DownloadCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.driveC() / "work");
        r = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "", home.environment());
        ASSERT_TRUE(r->sys().drives.changeDir("C:\\work"));
    }
    std::string get(const char* name) const { return TempHome::read(home.driveC() / "work" / name); }

    LoopbackHttpServer server{[](const std::string& request) {
        if (requestPath(request) == "/musica.mp3")
            return LoopbackAnswer{"HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 5\r\n\r\nABCDE"};
        return LoopbackAnswer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
    }};
    TempHome home;
    std::unique_ptr<ScriptRun> r;
};

TEST_F(DownloadCommand, StoresTheFileAndGivesZero) {
    const ScriptResult result = r->run("trazdarede \"" + server.url("/musica.mp3") + "\" \"Musica.mp3\" \"1\" \"Agente\" \"\" v\n");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r->var("v"), "0");
    EXPECT_EQ(get("Musica.mp3"), "ABCDE");
    EXPECT_EQ(testing::requestHeader(server.requests().at(0), "User-Agent"), "Agente");
}

TEST_F(DownloadCommand, AMissingPageIsSpokenAndGivesOne) {
    const ScriptResult result = r->run("trazdarede \"" + server.url("/nada") + "\" \"nada.bin\" \"0\" \"Agente\" \"\" v\n");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r->var("v"), "1");
    EXPECT_NE(r->output().find("Erro http404: P\xE1gina n\xE3o encontrada."), std::string::npos);
}

TEST_F(DownloadCommand, RefusedOperandsFailTheCommand) {
    for (const char* line : {"trazdarede \"u\" \"f\" \"2\" \"a\" \"\" v\n", "trazdarede \"u\" \"f\" \"0\" \"a\" v\n"}) {
        EXPECT_EQ(r->run(line).outcome, Outcome::RunTimeError) << line;
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(DownloadCommand, AnEmptyUrlGivesOneWithoutFailingTheCommand) {
    ASSERT_EQ(r->run("trazdarede \"\" \"f.bin\" \"0\" \"a\" \"\" v\n").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r->var("v"), "1");
}

}  // namespace
}  // namespace oralix::testing
