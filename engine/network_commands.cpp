// INTERNET, CONECTA, ATIVASSL, SERVE, OBSERVA, IP and HTTP. Connections are made through the
// system's TcpNet and kept on the channel table; their messages are said with speakWriteLine and
// every failure also gives its cause.
#include "engine/network_commands.h"

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

constexpr std::string_view kConnectionError = "Erro de conexao";
constexpr std::string_view kPortError = "Erro na porta TCP/IP";
constexpr std::string_view kNoPort = "falta a porta";
constexpr std::string_view kNotANumber = "a porta n\xE3o \xE9 um n\xFAmero inteiro: ";
constexpr std::string_view kKeyEndedWait = "uma tecla encerrou a espera por um cliente";

// Ports are 16-bit: a larger number keeps its low 16 bits.
uint16_t portNumber(int32_t number) { return static_cast<uint16_t>(static_cast<uint32_t>(number) & 0xFFFFu); }

std::string target(std::string_view host, uint16_t port) {
    std::string text(host);
    text += ':';
    text += decimal(port);
    return text;
}

// Says the message and fails with the cause.
bool sayAndFail(System& sys, std::string_view message, std::string_view why, std::string_view detail = {}) {
    sys.speech.speakWriteLine(message);
    return fail(sys, why, detail);
}

// Why a connection to host:port failed, with the reason of a failed SSL handshake.
std::string connectFailure(System& sys, bool ssl, std::string_view host, uint16_t port) {
    std::string why = "sem conex\xE3o com " + target(host, port);
    if (ssl && !sys.net.lastSslFailure().empty()) why += " (SSL: " + sys.net.lastSslFailure() + ")";
    return why;
}

}  // namespace

// internet inicia | internet termina: the outcome of starting or ending the sockets is not used.
bool cmdInternet(System& sys, std::string_view rest, int) {
    if (equalsUpper(rest, "INICIA")) {
        sys.net.netStart();
        return true;
    }
    if (equalsUpper(rest, "TERMINA")) {
        sys.net.netStop();
        return true;
    }
    return fail(sys, "use INTERNET INICIA ou INTERNET TERMINA");
}

// conecta [ssl] #n host port [&]: the quiet form (&) reports through the status code, 0
// connected, 1 no connection, 2 a port that is not a number, and never fails.
bool cmdConecta(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    if (startsWithUpper(rest, "SSL ")) {
        rest = trim(rest.substr(4));
        in.network.sslMode = true;
    }
    const bool quiet = !rest.empty() && rest.back() == '&';
    if (quiet) rest = trim(rest.substr(0, rest.size() - 1));
    auto connectionFailed = [&](std::string_view why, std::string_view detail = {}) {
        if (quiet) {
            in.run.statusCode = 1;
            return true;
        }
        return sayAndFail(sys, kConnectionError, why, detail);
    };

    const int channel = readChannel(rest);
    if (channel < 0) return connectionFailed(kChannelMissing);
    if (rest.empty()) return connectionFailed("falta o endere\xE7o");
    std::string host, portText;
    if (!readValue(in, rest, host)) return connectionFailed("endere\xE7o ileg\xEDvel");
    if (!readValue(in, rest, portText)) return connectionFailed(kNoPort);
    in.network.host = host;
    in.network.portText = portText;
    const std::optional<int32_t> number = toInteger(portText);
    if (!number) {
        if (quiet) {
            in.run.statusCode = 2;
            return true;
        }
        return sayAndFail(sys, kPortError, kNotANumber, portText);
    }
    const uint16_t port = portNumber(*number);
    in.network.port = port;

    const bool ssl = in.network.sslMode;
    const int socket = ssl ? sys.net.tcpConnectSsl(host, port) : sys.net.tcpConnect(host, port);
    if (socket < 0) return connectionFailed(connectFailure(sys, ssl, host, port));
    in.channels.openConnection(channel, socket, sys.net.readerCreate(socket));
    if (quiet) in.run.statusCode = 0;
    return true;
}

// ativassl #n: the channel's connection is replaced by an SSL connection to the latest CONECTA's
// host and port, and the channel's line reader reads the new one. The earlier connection is
// closed first, so that a server serving one client at a time can take the new one. When the
// SSL connection fails, "Erro de conexao" is said and the channel keeps no connection (what is
// written to it is not sent, nothing is read from it).
bool cmdAtivassl(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    const int channel = readChannel(rest);
    if (channel < 0) return fail(sys, kChannelMissing);
    if (in.channels.kind(channel) != Channels::Kind::Network)
        return fail(sys, "nenhuma conex\xE3o no canal #", decimal(channel));
    const NetworkCommandState& last = in.network;
    in.channels.close(channel);
    const int socket = sys.net.tcpConnectSsl(last.host, last.port);
    in.channels.openConnection(channel, socket, socket >= 0 ? sys.net.readerCreate(socket) : nullptr);
    if (socket < 0) sys.speech.speakWriteLine(kConnectionError);
    return true;
}

// serve #n port: waits for one client on the port, without a time limit. A key pressed meanwhile
// ends the wait (the key is taken), and so does closing the console, which ends the program.
bool cmdServe(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    const int channel = readChannel(rest);
    if (channel < 0) return sayAndFail(sys, kConnectionError, kChannelMissing);
    if (rest.empty()) return sayAndFail(sys, kConnectionError, kNoPort);
    std::string portText;
    if (!readValue(in, rest, portText)) return sayAndFail(sys, kConnectionError, kNoPort);
    const std::optional<int32_t> number = toInteger(portText);
    if (!number) return sayAndFail(sys, kPortError, kNotANumber, portText);
    const uint16_t port = portNumber(*number);

    const int listening = sys.net.tcpListen(port);
    if (listening < 0) return sayAndFail(sys, kConnectionError, "a porta n\xE3o pode ser aberta: ", decimal(port));
    bool keyEnded = false;
    int socket = -1;
    try {
        socket = sys.net.tcpAccept(listening, [&] {
            if (!sys.console.keyWaiting()) return false;
            sys.console.nextKey();
            keyEnded = true;
            return true;
        });
    } catch (...) {
        // The console was closed: the program ends, the port is given back first.
        sys.net.tcpClose(listening);
        throw;
    }
    sys.net.tcpClose(listening);
    if (socket < 0)
        return sayAndFail(sys, kConnectionError, keyEnded ? kKeyEndedWait : "nenhum cliente p\xF4" "de ser aceito");
    in.channels.openConnection(channel, socket, sys.net.readerCreate(socket));
    return true;
}

// observa teclado V: "1" when a key is waiting; observa #n V: "1" when data waits on the
// connection of channel n (never on a file channel or a closed one).
bool cmdObserva(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    if (startsWithUpper(rest, "TECLADO ")) {
        rest = trim(rest.substr(8));
        const int slot = readVariable(in, rest);
        if (slot < 0) return false;
        if (!rest.empty()) return fail(sys, kSurplusText, rest);
        in.vars.setInteger(slot, sys.console.keyWaiting() ? 1 : 0);
        return true;
    }
    const int channel = readChannel(rest);
    if (channel < 0) return fail(sys, "use OBSERVA TECLADO ou OBSERVA #n e a vari\xE1vel");
    const int slot = readVariable(in, rest);
    if (slot < 0) return false;
    if (!rest.empty()) return fail(sys, kSurplusText, rest);
    NetReader* reader = in.channels.reader(channel);
    in.vars.setInteger(slot, reader != nullptr && sys.net.readerHasData(reader) ? 1 : 0);
    return true;
}

// ip local #n V / ip remoto #n V: the address of this or the other end of the connection.
bool cmdIp(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    bool local = false;
    if (startsWithUpper(rest, "LOCAL ")) {
        local = true;
        rest = trim(rest.substr(6));
    } else if (startsWithUpper(rest, "REMOTO ")) {
        rest = trim(rest.substr(7));
    } else {
        return fail(sys, "use IP LOCAL ou IP REMOTO");
    }
    const int channel = readChannel(rest);
    if (channel < 0) return fail(sys, kChannelMissing);
    const int slot = readVariable(in, rest);
    if (slot < 0) return false;
    const int socket = in.channels.socket(channel);
    if (socket < 0) return fail(sys, "nenhuma conex\xE3o no canal #", decimal(channel));
    const std::optional<std::string> address = local ? TcpNet::localAddressText(socket) : TcpNet::remoteAddressText(socket);
    if (!address) return fail(sys, "a conex\xE3o n\xE3o tem endere\xE7o");
    in.vars.setText(slot, *address);
    return true;
}

// http V: V's text percent-encoded for a URL; letters, digits and - . _ ~ stay.
bool cmdHttp(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    const int slot = readVariable(in, rest);
    if (slot < 0) return false;
    const std::string& text = in.vars.text(slot);
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (char c : text) {
        if (isAsciiLetter(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            appendHexByte(encoded, static_cast<unsigned char>(c));
        }
    }
    in.vars.setText(slot, encoded);
    return true;
}

}  // namespace oralix
