/*
 * Lets one process at a time hold a lock file and passes the message of a later launch to it over
 * a Unix socket. acquire takes the lock and binds the socket; a process that finds the lock taken
 * sends its message through handOver and gets no instance. After listen, the GLib main loop drives
 * the receiving side: onIncoming checks the peer's user, readMore and onRead collect bytes until
 * the sender stops writing, and the decoded message goes to the callback. Connections made between
 * acquire and listen wait in the socket's backlog.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "bridge/second_instance.h"

namespace tamiro::platform {
namespace {

constexpr auto kConnectPatience = std::chrono::seconds(5);
constexpr guint kPeerTimeoutSeconds = 5;

Result<sockaddr_un> socketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The copy includes the terminating zero, so a path as long as the array does not fit: with the
  // 108 bytes Linux has here, 107 characters is the limit.
  if (path.size() >= sizeof address.sun_path) return fail("the socket path " + path + " is too long");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE and by default end the
    // process instead of returning an error.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Sends the message to the first instance. It may still be starting, so a
// refused connection is tried again for a while.
Result<void> handOver(const std::string& socketPath, const bridge::InstanceMessage& message) {
  const auto bytes = bridge::encodeInstanceMessage(message);
  if (!bytes) return fail(bridge::handOverRefusal(message).value_or("the message cannot be encoded"));
  auto address = socketAddress(socketPath);
  if (!address) return fail(address.error());
  const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::string("cannot create a socket: ") + std::strerror(errno));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
      const bool sent = writeAll(fd, *bytes);
      // Marks the end of the message: onRead decodes only once a read returns 0, and this
      // half-close causes that while replies can still be received.
      shutdown(fd, SHUT_WR);
      // Wait until the first instance has read everything and closed.
      char drain[64];
      timeval patience{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
      // Ends on the peer's close, an error or two seconds of silence. Only `sent` decides the
      // result, so success means the bytes were sent, not that the message was accepted.
      while (recv(fd, drain, sizeof drain, 0) > 0) {
      }
      close(fd);
      if (!sent) return fail("the running instance closed the connection early");
      return {};
    }
    // Saved before close can change errno. Each connect error is retried, also the missing socket
    // file in the moment between the other process's lock and its bind.
    const int error = errno;
    close(fd);
    if (std::chrono::steady_clock::now() > deadline) {
      return fail("cannot reach the running instance at " + socketPath + ": " + std::strerror(error));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Result<int> listenOn(const std::string& socketPath) {
  auto address = socketAddress(socketPath);
  if (!address) return fail(address.error());
  // Holding the lock means no live instance owns a socket here: it is stale.
  unlink(socketPath.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::string("cannot create a socket: ") + std::strerror(errno));
  // bind creates the file with the mode the umask leaves, and 0777 without 0177 is 0600, so it is
  // not open to others even before the chmod. The umask belongs to the whole process and is put
  // back at once.
  const mode_t previous = umask(0177);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
  umask(previous);
  if (!bound || chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
    const std::string why = std::strerror(errno);
    close(fd);
    return fail("cannot listen on " + socketPath + ": " + why);
  }
  return fd;
}

}  // namespace

bool isSameUser(unsigned peerUid) { return peerUid == getuid(); }

struct SingleInstance::Listener {
  GSocketService* service = nullptr;
  std::function<void(bridge::InstanceMessage)> onMessage;
};

namespace {

// The state of one incoming hand-over, created in onIncoming and deleted by finish. It holds its
// own reference to the connection, and `chunk` lives here because the asynchronous read fills it
// after readMore has returned.
struct Connection {
  GSocketConnection* connection;
  SingleInstance::Listener* listener;
  std::vector<std::uint8_t> received;
  std::uint8_t chunk[4096];
};

void finish(Connection* state) {
  g_io_stream_close(G_IO_STREAM(state->connection), nullptr, nullptr);
  g_object_unref(state->connection);
  delete state;
}

void readMore(Connection* state);

void onRead(GObject* source, GAsyncResult* result, gpointer data) {
  auto* state = static_cast<Connection*>(data);
  const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
  // Errors and the timeout set in onIncoming both end here, and a partly received message is
  // dropped.
  if (n < 0) return finish(state);
  if (n > 0) {
    state->received.insert(state->received.end(), state->chunk, state->chunk + n);
    // Checked after each chunk, so the buffer passes the limit by at most 4096 bytes.
    if (state->received.size() > bridge::kMaxInstanceMessageBytes) return finish(state);
    return readMore(state);
  }
  // Zero bytes means the sender has finished writing. The callback runs before finish closes the
  // connection, so the sender's wait in handOver also covers the callback, up to its two seconds.
  if (auto message = bridge::decodeInstanceMessage(state->received)) {
    state->listener->onMessage(std::move(*message));
  } else if (const auto version = bridge::instanceMessageVersion(state->received);
             version && *version != bridge::kInstanceMessageVersion) {
    g_printerr("tamiro: refused a hand-over in format %u; this window reads format %u (restart Tamiro to open it)\n",
               static_cast<unsigned>(*version), static_cast<unsigned>(bridge::kInstanceMessageVersion));
  }
  finish(state);
}

void readMore(Connection* state) {
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(state->connection));
  g_input_stream_read_async(in, state->chunk, sizeof state->chunk, G_PRIORITY_DEFAULT, nullptr, &onRead, state);
}

gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  GSocket* socket = g_socket_connection_get_socket(connection);
  GCredentials* peer = g_socket_get_credentials(socket, nullptr);
  // The user id comes from the kernel and not from the message; a connection without credentials
  // is refused.
  const bool allowed = peer && isSameUser(static_cast<unsigned>(g_credentials_get_unix_user(peer, nullptr)));
  if (peer) g_object_unref(peer);
  if (!allowed) {
    g_printerr("tamiro: refused a hand-over from another user\n");
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    return TRUE;
  }
  g_socket_set_timeout(socket, kPeerTimeoutSeconds);
  auto* state = new Connection{
      G_SOCKET_CONNECTION(g_object_ref(connection)), static_cast<SingleInstance::Listener*>(data), {}, {}};
  readMore(state);
  return TRUE;
}

}  // namespace

SingleInstance::SingleInstance(int lockFd, int socketFd, std::string socketPath)
    : lockFd_(lockFd), socketFd_(socketFd), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
  // Once listen has wrapped the descriptor in a GSocket, that object closes it, so closing it here
  // too would be a second close.
  if (listener_ && listener_->service) {
    g_socket_service_stop(listener_->service);
    g_object_unref(listener_->service);
  } else if (socketFd_ >= 0) {
    close(socketFd_);
  }
  // The file is removed while the lock is still held; after the lock is released, a new first
  // instance could have bound its own socket at this path, and this call would delete it.
  unlink(socketPath_.c_str());
  close(lockFd_);
}

Result<SingleInstance::Acquired> SingleInstance::acquire(const std::string& folder, const std::string& identifier,
                                                         const bridge::InstanceMessage& message) {
  const std::string lockPath = folder + "/" + identifier + ".lock";
  const std::string socketPath = folder + "/" + identifier + ".sock";
  const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) return fail("cannot open " + lockPath + ": " + std::strerror(errno));
  // The kernel drops the lock when the process ends, even by a crash, so a lock file left behind
  // blocks nobody.
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(lockFd);
    if (error != EWOULDBLOCK) return fail("cannot lock " + lockPath + ": " + std::strerror(error));
    if (auto refusal = bridge::handOverRefusal(message)) return Acquired{nullptr, std::move(refusal)};
    if (auto sent = handOver(socketPath, message); !sent) return fail(sent.error());
    return Acquired{nullptr, std::nullopt};
  }
  auto socketFd = listenOn(socketPath);
  if (!socketFd) {
    close(lockFd);
    return fail(socketFd.error());
  }
  return Acquired{std::unique_ptr<SingleInstance>(new SingleInstance(lockFd, *socketFd, socketPath)), std::nullopt};
}

// To be called once, on the thread that runs the main loop, where the service then delivers its
// connections. The listener's address is handed to the signal as user data, so it has to stay in
// place while the service runs.
void SingleInstance::listen(std::function<void(bridge::InstanceMessage)> onMessage) {
  listener_ = std::make_unique<Listener>();
  listener_->onMessage = std::move(onMessage);
  listener_->service = g_socket_service_new();
  GSocket* socket = g_socket_new_from_fd(socketFd_, nullptr);
  if (!socket || !g_socket_listener_add_socket(G_SOCKET_LISTENER(listener_->service), socket, nullptr, nullptr)) {
    g_printerr("tamiro: cannot take hand-overs from later launches\n");
  }
  if (socket) g_object_unref(socket);
  g_signal_connect(listener_->service, "incoming", G_CALLBACK(onIncoming), listener_.get());
  g_socket_service_start(listener_->service);
}

}  // namespace tamiro::platform
