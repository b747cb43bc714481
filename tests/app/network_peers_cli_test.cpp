// Two roteirix processes talking over loopback as two users run them: one script waits for a
// client with SERVE, the other connects with CONECTA (trying again until the first listens),
// and lines go both ways. What each user hears is in its speech log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/free_tcp_port.h"

namespace {

namespace fs = std::filesystem;

class PeersCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-peers-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "servidor");
        fs::create_directories(dir_ / "cliente");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    std::string read(const std::string& name) const {
        std::ifstream f(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The shell command that runs roteirix on the script `who`.txt with its own home, keys and
    // speech log, leaving its output, errors and exit status in `who`.out, .err and .rc. A
    // minute at most: a wait that never ends shows as a failed test, not a hung suite.
    std::string roteirix(const std::string& who, const std::string& keys = "") const {
        std::string command = "ORALIX_HOME='" + (dir_ / who).string() + "' timeout 60 '" + ORALIX_BIN_DIR +
                              "/roteirix' --headless --audio none --speech-log " + who + ".fala ";
        if (!keys.empty()) command += "--keys '" + keys + "' ";
        return "(" + command + who + ".txt >" + who + ".out 2>" + who + ".err </dev/null; echo $? >" + who + ".rc)";
    }
    void shell(const std::string& command) const {
        const std::string line = "cd '" + dir_.string() + "' && { " + command + "; }";
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }

    fs::path dir_;
};

TEST_F(PeersCli, TwoScriptsTalkAndEachUserHearsTheOtherSide) {
    const std::string port = std::to_string(oralix::testing::freeTcpPort());
    write("servidor.txt",
          "escreve \"Esperando um cliente\"\r\n"
          "serve #1 " + port + "\r\n"
          "ip remoto #1 r\r\n"
          "escreve \"Cliente em \" r\r\n"
          "le #1 a\r\n"
          "escreve \"O cliente disse: \" a\r\n"
          "escreve #1 \"Olá, cliente. Você é bem-vindo.\"\r\n"
          "le #1 b\r\n"
          "checa s\r\n"
          "escreve \"Conversa encerrada, código \" s\r\n"
          "fecha #1\r\n");
    write("cliente.txt",
          "seja t 0\r\n"
          "conecta #2 \"127.0.0.1\" " + port + " &\r\n"
          "checa s\r\n"
          "enquanto s <> 0\r\n"
          "espera ms 100\r\n"
          "seja t (t+1)\r\n"
          "se t > 200 desvia @sem\r\n"
          "conecta #2 \"127.0.0.1\" " + port + " &\r\n"
          "checa s\r\n"
          "fim enquanto\r\n"
          "escreve #2 \"Bom dia, servidor. Está tudo bem?\"\r\n"
          "le #2 r\r\n"
          "escreve \"O servidor disse: \" r\r\n"
          "fecha #2\r\n"
          "termina\r\n"
          "@sem\r\n"
          "escreve \"Sem conexão\"\r\n");
    shell(roteirix("servidor") + " & " + roteirix("cliente") + "; wait");

    EXPECT_EQ(read("servidor.rc"), "0\n") << read("servidor.err");
    EXPECT_EQ(read("cliente.rc"), "0\n") << read("cliente.err");
    EXPECT_EQ(read("servidor.fala"),
              "speak: Esperando um cliente\n"
              "speak: Cliente em 127.0.0.1\n"
              "speak: O cliente disse: Bom dia, servidor. Está tudo bem?\n"
              "speak: Conversa encerrada, código 1\n"
              "speak: Fim do script\n");
    EXPECT_EQ(read("cliente.fala"),
              "speak: O servidor disse: Olá, cliente. Você é bem-vindo.\n"
              "speak: Fim do script\n");
    EXPECT_EQ(read("servidor.out"),
              "Esperando um cliente\r\n"
              "Cliente em 127.0.0.1\r\n"
              "O cliente disse: Bom dia, servidor. Está tudo bem?\r\n"
              "Conversa encerrada, código 1\r\n");
    EXPECT_EQ(read("cliente.out"), "O servidor disse: Olá, cliente. Você é bem-vindo.\r\n");
}

TEST_F(PeersCli, AKeyEndsTheWaitForAClientAndTheUserHearsWhy) {
    write("servidor.txt", "serve #1 " + std::to_string(oralix::testing::freeTcpPort()) + "\r\nescreve \"cliente chegou\"\r\n");
    shell(roteirix("servidor", "{wait 300}x{Enter}"));
    EXPECT_EQ(read("servidor.rc"), "1\n") << read("servidor.err");
    EXPECT_EQ(read("servidor.fala"),
              "speak: Erro de conexao\n"
              "speak: Erro de execução na linha \n"
              "speak: 1\n"
              "speak: O comando SERVE falhou: uma tecla encerrou a espera por um cliente\n"
              "speak: Tecle Enter para continuar.\n");
}

}  // namespace
