/*
 * Decides whether this launch becomes the running instance or passes its message to one. Whoever
 * gets the mutex creates the pipe and, after listen, serves clients one at a time on a thread; a
 * launch that finds the mutex taken connects to the pipe and writes its encoded message. Closing
 * the pipe marks the end of a message, so there is no length prefix. Both ends check the other
 * process's user before any message bytes are sent or read. The stop event ends every wait of the
 * serving thread, which lets the destructor join it.
 */
#include "win/instance_pipe.h"

#include <sddl.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bridge/second_instance.h"
#include "win/user_identity.h"
#include "win/wide_text.h"

namespace tamiro::win {
namespace {

constexpr auto kConnectPatience = std::chrono::seconds(5);
// Applies to each read, not to the whole message.
constexpr DWORD kPeerPatienceMs = 5000;
constexpr DWORD kPipeBufferBytes = 64 * 1024;

std::wstring mutexName(const std::string& identifier, const std::string& sid) {
  return L"Local\\" + widen(identifier) + L"." + widen(sid);
}

// A pipe instance only this user may open.
HANDLE createPipeInstance(const std::wstring& name, const std::string& sid, bool first) {
  // A protected DACL with a single entry: full access for this SID, nothing inherited.
  const std::wstring sddl = L"D:P(A;;GA;;;" + widen(sid) + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    return INVALID_HANDLE_VALUE;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // The first instance must be the very first of its name, so creation fails if another process
  // already holds the name. Later instances leave the flag out, because one of ours exists by
  // then.
  const DWORD openMode = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
  HANDLE pipe = CreateNamedPipeW(name.c_str(), openMode,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                 PIPE_UNLIMITED_INSTANCES, 0, kPipeBufferBytes, 0, &attributes);
  LocalFree(descriptor);
  return pipe;
}

// Waits for an overlapped operation, the stop event or the patience, whichever
// comes first. True when the operation completed.
bool awaitOperation(HANDLE pipe, OVERLAPPED& operation, HANDLE stop, DWORD patienceMs, DWORD& transferred) {
  const std::array<HANDLE, 2> events{operation.hEvent, stop};
  const DWORD woken = WaitForMultipleObjects(2, events.data(), FALSE, patienceMs);
  if (woken != WAIT_OBJECT_0) {
    // Cancelling is only a request, so the wait that follows is needed: the kernel may still write
    // to the OVERLAPPED and the buffer, which live on the caller's stack.
    CancelIoEx(pipe, &operation);
    GetOverlappedResult(pipe, &operation, &transferred, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe, &operation, &transferred, FALSE) != FALSE;
}

// Waits without a time limit for a client, so the stop event is the way to end an idle wait.
bool connectClient(HANDLE pipe, HANDLE stop) {
  OVERLAPPED operation{};
  operation.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool connected = ConnectNamedPipe(pipe, &operation) != FALSE;
  if (!connected) {
    const DWORD error = GetLastError();
    DWORD ignored = 0;
    // A client that connected between the creation of the pipe and this call is reported as
    // ERROR_PIPE_CONNECTED, which is a success.
    connected = error == ERROR_PIPE_CONNECTED ||
                (error == ERROR_IO_PENDING && awaitOperation(pipe, operation, stop, INFINITE, ignored));
  }
  CloseHandle(operation.hEvent);
  return connected;
}

// Reads until the peer closes its end. Nothing when the peer sends more than a
// message may hold, stalls, or the listener stops.
std::optional<std::vector<std::uint8_t>> readMessage(HANDLE pipe, HANDLE stop) {
  std::vector<std::uint8_t> received;
  std::array<std::uint8_t, 4096> chunk{};
  OVERLAPPED operation{};
  operation.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::optional<std::vector<std::uint8_t>> result;
  for (;;) {
    ResetEvent(operation.hEvent);
    DWORD got = 0;
    bool read = ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &got, &operation) != FALSE;
    if (!read) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) {
        // The peer has closed its end after writing, so what has arrived is the complete message.
        result = std::move(received);
        break;
      }
      if (error != ERROR_IO_PENDING) break;
      read = awaitOperation(pipe, operation, stop, kPeerPatienceMs, got);
      if (!read) {
        // The close can also arrive while a read is pending. A read cancelled by the stop event or
        // the time limit reports a different error and leaves the result empty.
        if (GetLastError() == ERROR_BROKEN_PIPE) result = std::move(received);
        break;
      }
    }
    received.insert(received.end(), chunk.begin(), chunk.begin() + got);
    // Checked after each chunk, so the buffer exceeds the limit by at most 4096 bytes before
    // reading stops.
    if (received.size() > bridge::kMaxInstanceMessageBytes) break;
  }
  CloseHandle(operation.hEvent);
  return result;
}

// Retries while the pipe is missing or busy, for about five seconds; another error ends the
// attempt at once.
Result<void> handOver(const std::wstring& name, const bridge::InstanceMessage& message) {
  const auto bytes = bridge::encodeInstanceMessage(message);
  if (!bytes) return fail(bridge::handOverRefusal(message).value_or("the message cannot be encoded"));
  // The first instance may still be making its pipe.
  const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
  for (;;) {
    // The identification level lets the server learn who the client is but not act as that user.
    HANDLE pipe = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) {
      ULONG server = 0;
      // The name alone does not prove who made the pipe, so its owner is checked before anything
      // is written.
      if (!GetNamedPipeServerProcessId(pipe, &server) || !isSameUser(processUserSid(server))) {
        CloseHandle(pipe);
        return fail("the instance pipe belongs to another user");
      }
      DWORD written = 0;
      const bool sent = WriteFile(pipe, bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr) &&
                        written == bytes->size();
      // Returns once the first instance has read everything.
      FlushFileBuffers(pipe);
      CloseHandle(pipe);
      if (!sent) return fail("the running instance closed the pipe early");
      return {};
    }
    // Read before other calls can overwrite it.
    const DWORD error = GetLastError();
    if (std::chrono::steady_clock::now() > deadline) {
      return fail("cannot reach the running instance (error " + std::to_string(error) + ")");
    }
    if (error == ERROR_PIPE_BUSY) {
      WaitNamedPipeW(name.c_str(), 500);
    } else if (error == ERROR_FILE_NOT_FOUND) {
      Sleep(50);
    } else {
      return fail("cannot open the instance pipe (error " + std::to_string(error) + ")");
    }
  }
}

}  // namespace

std::wstring InstancePipe::pipeName(const std::string& identifier, const std::string& sid) {
  return L"\\\\.\\pipe\\" + widen(identifier) + L"." + widen(sid);
}

InstancePipe::InstancePipe(HANDLE mutex, HANDLE firstPipe, std::wstring pipeName, std::string sid)
    : mutex_(mutex),
      nextPipe_(firstPipe),
      pipeName_(std::move(pipeName)),
      sid_(std::move(sid)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

// The order matters: the thread uses the pipe and the stop event, so it is joined before they are
// closed. The mutex goes last, so a new launch cannot take over while this pipe still exists. A
// mutex belongs to a thread, so this must run on the thread that called acquire.
InstancePipe::~InstancePipe() {
  SetEvent(stop_);
  if (thread_.joinable()) thread_.join();
  if (nextPipe_ != INVALID_HANDLE_VALUE) CloseHandle(nextPipe_);
  CloseHandle(stop_);
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

Result<InstancePipe::Acquired> InstancePipe::acquire(const std::string& identifier,
                                                     const bridge::InstanceMessage& message) {
  const auto sid = currentUserSid();
  if (!sid) return fail("cannot tell which user runs this program");
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName(identifier, *sid).c_str());
  if (!mutex) return fail("cannot create the instance mutex (error " + std::to_string(GetLastError()) + ")");
  // A zero timeout only tests the mutex. WAIT_ABANDONED also grants ownership, while WAIT_TIMEOUT
  // means another instance holds it.
  const DWORD taken = WaitForSingleObject(mutex, 0);
  if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) {
    CloseHandle(mutex);
    if (taken != WAIT_TIMEOUT) return fail("cannot take the instance mutex");
    // A refusal is returned as a value rather than a failure, so the caller can tell it from a
    // broken hand-over.
    if (auto refusal = bridge::handOverRefusal(message)) return Acquired{nullptr, std::move(refusal)};
    if (auto sent = handOver(pipeName(identifier, *sid), message); !sent) return fail(sent.error());
    return Acquired{nullptr, std::nullopt};
  }
  const std::wstring name = pipeName(identifier, *sid);
  HANDLE pipe = createPipeInstance(name, *sid, true);
  if (pipe == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return fail("cannot create the instance pipe (error " + std::to_string(error) + ")");
  }
  return Acquired{std::unique_ptr<InstancePipe>(new InstancePipe(mutex, pipe, name, *sid)), std::nullopt};
}

// Call this once: assigning to a thread that is still joinable ends the process. The callback is
// stored first because the thread may use it immediately.
void InstancePipe::listen(std::function<void(bridge::InstanceMessage)> onMessage) {
  onMessage_ = std::move(onMessage);
  thread_ = std::thread([this] { serve(); });
}

void InstancePipe::serve() {
  while (WaitForSingleObject(stop_, 0) != WAIT_OBJECT_0) {
    // Reached when the replacement could not be created during the last round; a second failure
    // ends the thread.
    if (nextPipe_ == INVALID_HANDLE_VALUE) {
      nextPipe_ = createPipeInstance(pipeName_, sid_, false);
      if (nextPipe_ == INVALID_HANDLE_VALUE) return;
    }
    HANDLE pipe = nextPipe_;
    if (!connectClient(pipe, stop_)) {
      if (WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) return;
      // A client that came and left at once keeps the instance from accepting another until it is
      // disconnected. The same handle is then used again.
      DisconnectNamedPipe(pipe);
      continue;
    }
    // The next instance exists before this one closes, so the name is never free for another user to take.
    nextPipe_ = createPipeInstance(pipeName_, sid_, false);
    ULONG client = 0;
    if (GetNamedPipeClientProcessId(pipe, &client) && isSameUser(processUserSid(client))) {
      if (const auto bytes = readMessage(pipe, stop_)) {
        if (auto message = bridge::decodeInstanceMessage(*bytes)) onMessage_(std::move(*message));
      }
    }
    DisconnectNamedPipe(pipe);
    CloseHandle(pipe);
  }
}

}  // namespace tamiro::win
