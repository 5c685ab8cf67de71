#include "net/secure_link.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <cstdint>

#include <utility>

#ifdef CLIMB_HAVE_GNUTLS
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#endif

#ifdef CLIMB_HAVE_GNUTLS

// The functions of the library that the table uses, found by name once.
struct TlsLibrary::Functions {
    decltype(&gnutls_init) init = nullptr;
    decltype(&gnutls_deinit) deinit = nullptr;
    decltype(&gnutls_priority_set_direct) prioritySetDirect = nullptr;
    decltype(&gnutls_credentials_set) credentialsSet = nullptr;
    decltype(&gnutls_psk_allocate_server_credentials) allocateServer = nullptr;
    decltype(&gnutls_psk_free_server_credentials) freeServer = nullptr;
    decltype(&gnutls_psk_set_server_credentials_function) serverFunction = nullptr;
    decltype(&gnutls_psk_allocate_client_credentials) allocateClient = nullptr;
    decltype(&gnutls_psk_free_client_credentials) freeClient = nullptr;
    decltype(&gnutls_psk_set_client_credentials) clientCredentials = nullptr;
    decltype(&gnutls_transport_set_int2) transportSetInt2 = nullptr;
    decltype(&gnutls_transport_set_push_function) setPush = nullptr;
    decltype(&gnutls_session_set_ptr) sessionSetPtr = nullptr;
    decltype(&gnutls_session_get_ptr) sessionGetPtr = nullptr;
    decltype(&gnutls_handshake) handshake = nullptr;
    decltype(&gnutls_record_recv) recordRecv = nullptr;
    decltype(&gnutls_record_send) recordSend = nullptr;
    decltype(&gnutls_record_check_pending) checkPending = nullptr;
    decltype(&gnutls_record_get_direction) getDirection = nullptr;
    decltype(&gnutls_error_is_fatal) errorIsFatal = nullptr;
    decltype(&gnutls_strerror) strerror = nullptr;
    decltype(&gnutls_bye) bye = nullptr;
    decltype(&gnutls_alert_send_appropriate) alertSendAppropriate = nullptr;
    decltype(&gnutls_alert_get) alertGet = nullptr;
    decltype(&gnutls_alert_get_name) alertGetName = nullptr;
    decltype(&gnutls_pbkdf2) pbkdf2 = nullptr;
    decltype(&gnutls_rnd) rnd = nullptr;
    gnutls_alloc_function* allocate = nullptr;  // the library's own allocator, for the keys it frees
};

namespace {

template <typename Function>
bool find(void* handle, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(handle, name));
    return into != nullptr;
}

bool bindAll(void* handle, TlsLibrary::Functions& f) {
    return find(handle, "gnutls_init", f.init) && find(handle, "gnutls_deinit", f.deinit) &&
           find(handle, "gnutls_priority_set_direct", f.prioritySetDirect) &&
           find(handle, "gnutls_credentials_set", f.credentialsSet) &&
           find(handle, "gnutls_psk_allocate_server_credentials", f.allocateServer) &&
           find(handle, "gnutls_psk_free_server_credentials", f.freeServer) &&
           find(handle, "gnutls_psk_set_server_credentials_function", f.serverFunction) &&
           find(handle, "gnutls_psk_allocate_client_credentials", f.allocateClient) &&
           find(handle, "gnutls_psk_free_client_credentials", f.freeClient) &&
           find(handle, "gnutls_psk_set_client_credentials", f.clientCredentials) &&
           find(handle, "gnutls_transport_set_int2", f.transportSetInt2) &&
           find(handle, "gnutls_transport_set_push_function", f.setPush) &&
           find(handle, "gnutls_session_set_ptr", f.sessionSetPtr) &&
           find(handle, "gnutls_session_get_ptr", f.sessionGetPtr) && find(handle, "gnutls_handshake", f.handshake) &&
           find(handle, "gnutls_record_recv", f.recordRecv) && find(handle, "gnutls_record_send", f.recordSend) &&
           find(handle, "gnutls_record_check_pending", f.checkPending) &&
           find(handle, "gnutls_record_get_direction", f.getDirection) &&
           find(handle, "gnutls_error_is_fatal", f.errorIsFatal) && find(handle, "gnutls_strerror", f.strerror) &&
           find(handle, "gnutls_bye", f.bye) && find(handle, "gnutls_alert_send_appropriate", f.alertSendAppropriate) &&
           find(handle, "gnutls_alert_get", f.alertGet) && find(handle, "gnutls_alert_get_name", f.alertGetName) &&
           find(handle, "gnutls_pbkdf2", f.pbkdf2) && find(handle, "gnutls_rnd", f.rnd) &&
           find(handle, "gnutls_malloc", f.allocate);
}

// The identity a guest names in the handshake: the protocol's, the same for every table.
constexpr const char* tableIdentity = "climb-table-1";
// TLS 1.3 only, the key exchanged with elliptic-curve Diffie-Hellman under
// the shared key, so that a recorded game cannot be read later even by
// someone who learns the code.
constexpr const char* tablePriorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3:-KX-ALL:+ECDHE-PSK:+DHE-PSK";
// The derivation's rounds: about a tenth of a second once per run at each end.
constexpr unsigned keyRounds = 200000;
constexpr std::string_view keySalt = "climb-table 1";

}  // namespace

std::unique_ptr<TlsLibrary> TlsLibrary::load(std::string& why) {
    void* handle = dlopen(CLIMB_GNUTLS_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        why = std::string("cannot load the TLS library ") + CLIMB_GNUTLS_SONAME;
        return nullptr;
    }
    auto table = std::make_unique<Functions>();
    if (!bindAll(handle, *table)) {
        dlclose(handle);
        why = std::string("the TLS library ") + CLIMB_GNUTLS_SONAME + " lacks a function the table needs";
        return nullptr;
    }
    return std::unique_ptr<TlsLibrary>(new TlsLibrary(handle, std::move(table)));
}

bool TlsLibrary::deriveKey(std::string_view code, TableKey& key) const {
    const gnutls_datum_t secret{reinterpret_cast<unsigned char*>(const_cast<char*>(code.data())),
                                static_cast<unsigned>(code.size())};
    const gnutls_datum_t salt{reinterpret_cast<unsigned char*>(const_cast<char*>(keySalt.data())),
                              static_cast<unsigned>(keySalt.size())};
    return table->pbkdf2(GNUTLS_MAC_SHA256, &secret, &salt, keyRounds, key.data(), key.size()) == 0;
}

bool TlsLibrary::randomBytes(void* into, std::size_t size) const { return table->rnd(GNUTLS_RND_KEY, into, size) == 0; }

struct SecureLink::Session {
    const TlsLibrary::Functions& f;
    TableKey key{};
    gnutls_session_t session = nullptr;
    gnutls_psk_server_credentials_t server = nullptr;
    gnutls_psk_client_credentials_t client = nullptr;
    explicit Session(const TlsLibrary::Functions& f) : f(f) {}
    ~Session() {
        if (session != nullptr) {
            f.deinit(session);
        }
        if (server != nullptr) {
            f.freeServer(server);
        }
        if (client != nullptr) {
            f.freeClient(client);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Session(Session&&) = delete;
    Session& operator=(Session&&) = delete;
};

namespace {

// The library's callback for the host's key carries no pointer of ours but
// the session's own: through it the callback finds the session's key, and
// through this the library's functions (one library a process).
const TlsLibrary::Functions* loaded = nullptr;

// The host's answer to the identity a guest names: the table's key for the
// table's identity, none for any other.
int hostKey(gnutls_session_t session, const char* identity, gnutls_datum_t* key) {
    if (loaded == nullptr || identity == nullptr || std::string_view(identity) != tableIdentity) {
        return -1;
    }
    const auto* self = static_cast<const SecureLink::Session*>(loaded->sessionGetPtr(session));
    key->data = static_cast<unsigned char*>((*loaded->allocate)(self->key.size()));
    if (key->data == nullptr) {
        return -1;
    }
    std::copy(self->key.begin(), self->key.end(), key->data);
    key->size = static_cast<unsigned>(self->key.size());
    return 0;
}

// The library's writes, without the signal that a closed connection would
// raise: its end is an error like any other.
ssize_t pushQuietly(gnutls_transport_ptr_t fd, const void* data, std::size_t size) {
    return ::send(static_cast<int>(reinterpret_cast<std::intptr_t>(fd)), data, size, MSG_NOSIGNAL);
}

}  // namespace

TlsLibrary::TlsLibrary(void* handle, std::unique_ptr<Functions> table) : handle(handle), table(std::move(table)) {
    loaded = this->table.get();
}

TlsLibrary::~TlsLibrary() {
    loaded = nullptr;
    dlclose(handle);
}

SecureLink::SecureLink(const TlsLibrary& library, int fd) : library(&library), fd(fd) {}

SecureLink::~SecureLink() = default;

std::unique_ptr<SecureLink> SecureLink::open(const TlsLibrary& library, Side side, int fd, const TableKey& key,
                                             std::string& why) {
    const TlsLibrary::Functions& f = library.functions();
    std::unique_ptr<SecureLink> link(new SecureLink(library, fd));
    link->session = std::make_unique<Session>(f);
    Session& s = *link->session;
    s.key = key;
    const bool host = side == Side::Host;
    int code = f.init(&s.session, (host ? GNUTLS_SERVER : GNUTLS_CLIENT) | GNUTLS_NONBLOCK);
    if (code == 0) {
        code = f.prioritySetDirect(s.session, tablePriorities, nullptr);
    }
    if (code == 0 && host) {
        code = f.allocateServer(&s.server);
        if (code == 0) {
            f.serverFunction(s.server, hostKey);
            code = f.credentialsSet(s.session, GNUTLS_CRD_PSK, s.server);
        }
    } else if (code == 0) {
        code = f.allocateClient(&s.client);
        const gnutls_datum_t datum{s.key.data(), static_cast<unsigned>(s.key.size())};
        if (code == 0) {
            code = f.clientCredentials(s.client, tableIdentity, &datum, GNUTLS_PSK_KEY_RAW);
        }
        if (code == 0) {
            code = f.credentialsSet(s.session, GNUTLS_CRD_PSK, s.client);
        }
    }
    if (code != 0) {
        why = f.strerror(code);
        return nullptr;
    }
    f.sessionSetPtr(s.session, &s);
    f.transportSetInt2(s.session, fd, fd);
    f.setPush(s.session, pushQuietly);
    return link;
}

SecureLink::Step SecureLink::judge(long code) {
    const TlsLibrary::Functions& f = session->f;
    if (code == GNUTLS_E_AGAIN || code == GNUTLS_E_INTERRUPTED) {
        return Step::Again;
    }
    lastError = f.strerror(static_cast<int>(code));
    switch (code) {
        // The other end went: a connection cut short, or closed in the
        // library's own words (which a host that ends says even to a
        // handshake it had not finished).
        case GNUTLS_E_PREMATURE_TERMINATION:
        case GNUTLS_E_PUSH_ERROR:
        case GNUTLS_E_PULL_ERROR:
        case GNUTLS_E_SESSION_EOF:
            return Step::Closed;
        // The other end said why it will not go on: the host found that the
        // guest holds another key, or that it is no table.
        case GNUTLS_E_FATAL_ALERT_RECEIVED: {
            const char* alert = f.alertGetName(f.alertGet(session->session));
            lastError = std::string("its alert: ") + (alert != nullptr ? alert : "unknown");
            return Step::Refused;
        }
        default:
            return Step::Failed;
    }
}

SecureLink::Step SecureLink::handshake() {
    const int code = session->f.handshake(session->session);
    if (code == 0) {
        return Step::Done;
    }
    const Step step = judge(code);
    if (step == Step::Failed) {
        // The other end is told why with an alert (a wrong key among the
        // reasons), so that it can tell a refusal from a lost connection.
        session->f.alertSendAppropriate(session->session, code);
    }
    return step;
}

SecureLink::Step SecureLink::receive(std::string& into) {
    std::array<char, 4096> buffer{};
    const long got = session->f.recordRecv(session->session, buffer.data(), buffer.size());
    if (got > 0) {
        into.append(buffer.data(), static_cast<std::size_t>(got));
        return Step::Done;
    }
    if (got == 0) {
        return Step::Closed;
    }
    return judge(got);
}

SecureLink::Step SecureLink::send(std::string& bytes) {
    while (!bytes.empty()) {
        const long sent = session->f.recordSend(session->session, bytes.data(), bytes.size());
        if (sent <= 0) {
            return sent == 0 ? Step::Again : judge(sent);
        }
        bytes.erase(0, static_cast<std::size_t>(sent));
    }
    return Step::Done;
}

bool SecureLink::pending() const { return session->f.checkPending(session->session) > 0; }

bool SecureLink::wantsWrite() const { return session->f.getDirection(session->session) == 1; }

void SecureLink::close() { session->f.bye(session->session, GNUTLS_SHUT_WR); }

#else

struct TlsLibrary::Functions {};
struct SecureLink::Session {};

std::unique_ptr<TlsLibrary> TlsLibrary::load(std::string& why) {
    why = "this build has no TLS library: a table over the network needs one";
    return nullptr;
}
TlsLibrary::TlsLibrary(void* handle, std::unique_ptr<Functions> table) : handle(handle), table(std::move(table)) {}
TlsLibrary::~TlsLibrary() = default;
bool TlsLibrary::deriveKey(std::string_view /*code*/, TableKey& /*key*/) const { return false; }
bool TlsLibrary::randomBytes(void* /*into*/, std::size_t /*size*/) const { return false; }
SecureLink::SecureLink(const TlsLibrary& library, int fd) : library(&library), fd(fd) {}
SecureLink::~SecureLink() = default;
std::unique_ptr<SecureLink> SecureLink::open(const TlsLibrary& /*library*/, Side /*side*/, int /*fd*/,
                                             const TableKey& /*key*/, std::string& why) {
    why = "this build has no TLS library";
    return nullptr;
}
SecureLink::Step SecureLink::handshake() { return Step::Failed; }
SecureLink::Step SecureLink::receive(std::string& /*into*/) { return Step::Failed; }
SecureLink::Step SecureLink::send(std::string& /*bytes*/) { return Step::Failed; }
bool SecureLink::pending() const { return false; }
bool SecureLink::wantsWrite() const { return false; }
void SecureLink::close() {}

#endif
