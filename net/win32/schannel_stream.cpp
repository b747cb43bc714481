#include "net/win32/schannel_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/win32/server_certificate.h"
#include "net/win32/socket_waits.h"

namespace oralix {

namespace {

constexpr DWORD kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY | ISC_REQ_EXTENDED_ERROR |
                                ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_USE_SUPPLIED_CREDS;
constexpr int kPollStepMs = 100;
constexpr int kReceiveSize = 16 * 1024;
// A peer that keeps sending without ever making a whole record is not a TLS peer.
constexpr size_t kMaxPendingRecord = 1u << 20;

std::string hexCode(SECURITY_STATUS code) { return windowsCode(static_cast<unsigned long>(code)); }

std::string handshakeFailureText(SECURITY_STATUS status) {
    switch (status) {
    case SEC_E_INVALID_TOKEN:
    case SEC_E_ILLEGAL_MESSAGE:
    case SEC_E_MESSAGE_ALTERED:
        return "o servidor n\xE3o respondeu em TLS (" + hexCode(status) + ")";
    case SEC_E_ALGORITHM_MISMATCH:
    case SEC_E_UNSUPPORTED_FUNCTION:
        return "nenhum protocolo ou cifra em comum com o servidor (" + hexCode(status) + ")";
    default: return "falha no handshake (" + hexCode(status) + ")";
    }
}

}  // namespace

SchannelStream::SchannelStream(int socket, Waits waits) : socket_(socket), waits_(std::move(waits)) {}

SchannelStream::~SchannelStream() {
    if (haveContext_) DeleteSecurityContext(&context_);
    if (haveCredentials_) FreeCredentialsHandle(&credentials_);
}

bool SchannelStream::fail(std::string text) {
    failure_ = std::move(text);
    return false;
}

bool SchannelStream::start(std::string_view host, const std::string& extraCaFile, int limitMs) {
    failure_.clear();
    limitMs_ = limitMs;
    // A named file that cannot be read fails every connection, never a quiet fall-back to the
    // system's roots alone.
    ExtraRoots extraRoots;
    if (!extraCaFile.empty() && !extraRoots.load(extraCaFile, failure_)) return false;
    // The certificate is checked here, after the handshake (Schannel's own check would not know
    // the extra roots); no credentials of the client's are offered.
    SCHANNEL_CRED settings{};
    settings.dwVersion = SCHANNEL_CRED_VERSION;
    settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
    TimeStamp expiry{};
    SECURITY_STATUS status = AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr,
                                                       &settings, nullptr, nullptr, &credentials_, &expiry);
    if (status != SEC_E_OK) return fail("o Schannel n\xE3o come\xE7ou (" + hexCode(status) + ")");
    haveCredentials_ = true;
    // The host goes out as the server name; an address is not a name and is not sent.
    target_ = isAddressLiteral(host) ? std::wstring() : wideBytes(host);
    if (!negotiate(target_, true, limitMs)) return false;
    PCCERT_CONTEXT certificate = nullptr;
    status = QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate);
    if (status != SEC_E_OK) return fail("o servidor n\xE3o mostrou certificado (" + hexCode(status) + ")");
    failure_ = serverCertificateFailure(certificate, host, extraRoots.store());
    CertFreeCertificateContext(certificate);
    if (!failure_.empty()) return false;
    status = QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_);
    if (status != SEC_E_OK) return fail(handshakeFailureText(status));
    return true;
}

bool SchannelStream::sendToken(SecBuffer& token) {
    if (token.pvBuffer == nullptr) return true;
    const int length = static_cast<int>(token.cbBuffer);
    const int sent = length == 0 ? 0 : sendAll(socket_, static_cast<const char*>(token.pvBuffer), length, limitMs_, waits_.pause);
    FreeContextBuffer(token.pvBuffer);
    token.pvBuffer = nullptr;
    return sent == length;
}

// The handshake's messages both ways until Schannel has its keys. The first call starts the
// context; a later one (the server asked for a new handshake, or sent its tickets) takes the
// bytes already received first. The socket stays blocking: it is read only once select says
// that bytes wait, in polls of 100 ms that hand control back to the caller.
bool SchannelStream::negotiate(const std::wstring& target, bool firstReply, int limitMs) {
    wchar_t* name = target.empty() ? nullptr : const_cast<wchar_t*>(target.c_str());
    DWORD attributes = 0;
    if (firstReply) {
        SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
        SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
        SECURITY_STATUS status =
            InitializeSecurityContextW(&credentials_, nullptr, name, kContextFlags, 0, 0, nullptr, 0, &context_, &outDesc, &attributes, nullptr);
        if (status != SEC_I_CONTINUE_NEEDED) {
            if (out.pvBuffer != nullptr) FreeContextBuffer(out.pvBuffer);
            return fail(handshakeFailureText(status));
        }
        haveContext_ = true;
        if (!sendToken(out)) return fail("conex\xE3o interrompida no handshake");
    }
    bool needInput = firstReply && encrypted_.empty();
    for (int idleMs = 0;;) {
        if (needInput) {
            if (idleMs >= limitMs) return fail("o servidor n\xE3o respondeu ao handshake");
            if (!waitFor(socket_, false, int64_t{kPollStepMs} * 1000)) {
                idleMs += kPollStepMs;
                if (waits_.pump) waits_.pump();
                continue;
            }
            char chunk[kReceiveSize];
            const int n = recv(handleOf(socket_), chunk, sizeof chunk, 0);
            if (n == 0) return fail("o servidor fechou a conex\xE3o no handshake");
            if (n < 0) return fail("conex\xE3o interrompida no handshake");
            if (encrypted_.size() > kMaxPendingRecord) return fail(handshakeFailureText(SEC_E_INVALID_TOKEN));
            encrypted_.append(chunk, static_cast<size_t>(n));
            idleMs = 0;
        }
        SecBuffer in[2] = {{static_cast<unsigned long>(encrypted_.size()), SECBUFFER_TOKEN, encrypted_.data()}, {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
        SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
        SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
        SECURITY_STATUS status =
            InitializeSecurityContextW(&credentials_, &context_, name, kContextFlags, 0, 0, &inDesc, 0, nullptr, &outDesc, &attributes, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) {
            if (out.pvBuffer != nullptr) FreeContextBuffer(out.pvBuffer);
            needInput = true;
            continue;
        }
        // What Schannel has to say goes out, the alert of a failure included.
        const bool sent = sendToken(out);
        if (status == SEC_I_INCOMPLETE_CREDENTIALS) {
            // The server asks for a client certificate: none is offered, the handshake goes on.
            needInput = false;
            continue;
        }
        if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) return fail(handshakeFailureText(status));
        if (!sent) return fail("conex\xE3o interrompida no handshake");
        // Bytes past the handshake's message are the next message, or the first records.
        if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0 && in[1].cbBuffer <= encrypted_.size())
            encrypted_.erase(0, encrypted_.size() - in[1].cbBuffer);
        else
            encrypted_.clear();
        if (status == SEC_E_OK) return true;
        needInput = encrypted_.empty();
    }
}

SchannelStream::Decrypted SchannelStream::decryptBuffered() {
    while (!encrypted_.empty()) {
        SecBuffer buffers[4] = {{static_cast<unsigned long>(encrypted_.size()), SECBUFFER_DATA, encrypted_.data()},
                                {0, SECBUFFER_EMPTY, nullptr},
                                {0, SECBUFFER_EMPTY, nullptr},
                                {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = DecryptMessage(&context_, &desc, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) return Decrypted::NeedMore;
        if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE && status != SEC_I_CONTEXT_EXPIRED) {
            broken_ = true;
            return Decrypted::Error;
        }
        // The record is decrypted in place: its text is taken out before the rest moves.
        std::string rest;
        for (const SecBuffer& buffer : buffers) {
            if (buffer.BufferType == SECBUFFER_DATA && buffer.cbBuffer > 0) {
                if (plainAt_ >= plain_.size()) {
                    plain_.clear();
                    plainAt_ = 0;
                }
                plain_.append(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
            }
            if (buffer.BufferType == SECBUFFER_EXTRA && buffer.cbBuffer > 0)
                rest.assign(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
        }
        encrypted_ = std::move(rest);
        if (status == SEC_I_CONTEXT_EXPIRED) {
            // The peer's closing alert: the stream ends after what came before it.
            closed_ = true;
            encrypted_.clear();
            return plainAt_ < plain_.size() ? Decrypted::Data : Decrypted::Closed;
        }
        if (status == SEC_I_RENEGOTIATE && !negotiate(target_, false, limitMs_)) {
            broken_ = true;
            return Decrypted::Error;
        }
        if (plainAt_ < plain_.size()) return Decrypted::Data;
    }
    return Decrypted::NeedMore;
}

bool SchannelStream::hasPending() {
    if (plainAt_ < plain_.size() || closed_ || broken_) return true;
    return decryptBuffered() != Decrypted::NeedMore;
}

int SchannelStream::read(char* buffer, int size) {
    for (;;) {
        if (plainAt_ < plain_.size()) {
            const size_t n = std::min(plain_.size() - plainAt_, static_cast<size_t>(size));
            std::memcpy(buffer, plain_.data() + plainAt_, n);
            plainAt_ += n;
            return static_cast<int>(n);
        }
        if (closed_) return -1;
        if (broken_) return kProtocolError;
        switch (decryptBuffered()) {
        case Decrypted::Data: continue;
        case Decrypted::Closed: return -1;
        case Decrypted::Error: return kProtocolError;
        case Decrypted::NeedMore: break;
        }
        char chunk[kReceiveSize];
        const int n = recv(handleOf(socket_), chunk, sizeof chunk, 0);
        if (n < 0) return -1;
        if (n == 0 || encrypted_.size() > kMaxPendingRecord) {
            // The connection ended without the closing alert, perhaps inside a record: the
            // stream was cut short.
            broken_ = true;
            return kProtocolError;
        }
        encrypted_.append(chunk, static_cast<size_t>(n));
    }
}

int SchannelStream::write(const char* bytes, int length, int limitMs) {
    if (length <= 0) return length == 0 ? 0 : -1;
    std::vector<char> record(sizes_.cbHeader + sizes_.cbMaximumMessage + sizes_.cbTrailer);
    for (int done = 0; done < length;) {
        const unsigned long piece = std::min(static_cast<unsigned long>(length - done), sizes_.cbMaximumMessage);
        std::memcpy(record.data() + sizes_.cbHeader, bytes + done, piece);
        SecBuffer buffers[4] = {{sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
                                {piece, SECBUFFER_DATA, record.data() + sizes_.cbHeader},
                                {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes_.cbHeader + piece},
                                {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        if (EncryptMessage(&context_, 0, &desc, 0) != SEC_E_OK) return -1;
        const int total = static_cast<int>(buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
        if (sendAll(socket_, record.data(), total, limitMs, waits_.pause) != total) return -1;
        done += static_cast<int>(piece);
    }
    return length;
}

void SchannelStream::shutdown() {
    if (!haveContext_) return;
    DWORD type = SCHANNEL_SHUTDOWN;
    SecBuffer control{sizeof type, SECBUFFER_TOKEN, &type};
    SecBufferDesc controlDesc{SECBUFFER_VERSION, 1, &control};
    if (ApplyControlToken(&context_, &controlDesc) != SEC_E_OK) return;
    SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
    DWORD attributes = 0;
    wchar_t* name = target_.empty() ? nullptr : const_cast<wchar_t*>(target_.c_str());
    InitializeSecurityContextW(&credentials_, &context_, name, kContextFlags, 0, 0, nullptr, 0, nullptr, &outDesc, &attributes, nullptr);
    if (out.pvBuffer == nullptr) return;
    // One try: a peer that reads nothing does not hold the closing up.
    sendAll(socket_, static_cast<const char*>(out.pvBuffer), static_cast<int>(out.cbBuffer), 0, waits_.pause);
    FreeContextBuffer(out.pvBuffer);
}

}  // namespace oralix
