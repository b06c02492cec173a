#include "port/spool_port.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/error.h"
#include "core/on_demand_library.h"

namespace marlix::port {
namespace {

// The functions of libcups the spooler port calls, taken from the library when the first
// spooler port opens.
#define MARLIX_CUPS_FUNCTIONS(F) \
  F(cupsServer)                  \
  F(ippPort)                     \
  F(cupsEncryption)              \
  F(cupsSetServer)               \
  F(cupsLastErrorString)         \
  F(httpConnect2)                \
  F(httpSetTimeout)              \
  F(httpClose)                   \
  F(cupsGetNamedDest)            \
  F(cupsFreeDests)               \
  F(cupsCreateJob)               \
  F(cupsStartDocument)           \
  F(cupsWriteRequestData)        \
  F(cupsFinishDocument)          \
  F(cupsCancelJob2)
MARLIX_LIBRARY_TABLE(Cups, MARLIX_CUPS_FUNCTIONS)

core::OnDemand<Cups>& cups_library = *new core::OnDemand<Cups>(MARLIX_CUPS_SONAME);

// libcups, loaded on the first call; null, with the reason reported, when it cannot be.
const Cups* cups(Reporter& reporter) {
  if (const Cups* loaded = cups_library.get()) return loaded;
  reporter.failure("print spooler", "its client library cannot be loaded: " + cups_library.error());
  core::note_cause("print spooler", "its client library cannot be loaded: " + cups_library.error());
  return nullptr;
}

constexpr std::size_t kStep = 16 * 1024;
constexpr const char* kJobTitle = "Marlix label";
constexpr int kAnyAddressFamily = 0;

// One connection to the server, closed when it goes out of scope.
class ServerConnection {
 public:
  ServerConnection(const Cups& cups, const Timeouts& timeouts)
      : cups_(cups),
        http_(cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, kAnyAddressFamily,
                                cups.cupsEncryption(), 1, timeouts.connect_ms, nullptr)) {
    // One time-out covers the server's answers and the writes of the document.
    if (http_ != nullptr)
      cups.httpSetTimeout(http_, std::max(timeouts.write_ms, timeouts.read_ms) / 1000.0, nullptr,
                          nullptr);
  }
  ~ServerConnection() {
    if (http_ != nullptr) cups_.httpClose(http_);
  }
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  http_t* get() const { return http_; }

 private:
  const Cups& cups_;
  http_t* http_;
};

class SpoolPort final : public Backend {
 public:
  SpoolPort(const Cups& cups, std::string queue, PortContext& context)
      : cups_(cups), queue_(std::move(queue)), label_("print queue " + queue_), context_(context) {}

  std::size_t write(const void* bytes, std::size_t count) override {
    ServerConnection server(cups_, context_.timeouts);
    if (server.get() == nullptr) {
      context_.reporter.failure(label_, "the print server cannot be reached");
      core::note_cause(queue_, "the print server cannot be reached: " +
                                   std::string(cups_.cupsLastErrorString()));
      return 0;
    }
    const int job = cups_.cupsCreateJob(server.get(), queue_.c_str(), kJobTitle, 0, nullptr);
    if (job == 0) return fail();
    context_.reporter.begin(count);
    const bool sent = send_document(server.get(), job, static_cast<const char*>(bytes), count);
    context_.reporter.end();
    if (!sent || cups_.cupsFinishDocument(server.get(), queue_.c_str()) != IPP_STATUS_OK) {
      const std::size_t result = fail();
      (void)cups_.cupsCancelJob2(server.get(), queue_.c_str(), job, 0);
      return result;
    }
    return count;
  }

  // A spooler gives no replies.
  std::size_t read(void*, std::size_t) override { return 0; }
  bool gives_replies() const override { return false; }

 private:
  bool send_document(http_t* http, int job, const char* bytes, std::size_t count) {
    if (cups_.cupsStartDocument(http, queue_.c_str(), job, kJobTitle, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
      return false;
    for (std::size_t done = 0; done < count;) {
      const std::size_t step = std::min(kStep, count - done);
      if (cups_.cupsWriteRequestData(http, bytes + done, step) != HTTP_STATUS_CONTINUE)
        return false;
      done += step;
      context_.reporter.advanced(done);
    }
    return true;
  }

  std::size_t fail() const {
    context_.reporter.failure(label_, cups_.cupsLastErrorString());
    core::note_cause(
        queue_, "the print spooler refused the job: " + std::string(cups_.cupsLastErrorString()));
    return 0;
  }

  const Cups& cups_;
  std::string queue_;
  std::string label_;
  PortContext& context_;
};

}  // namespace

std::unique_ptr<Backend> open_spool_port(const std::string& queue, PortContext& context,
                                         SpoolFailure& failure) {
  const Cups* loaded = cups(context.reporter);
  if (loaded == nullptr) {
    failure = SpoolFailure::kNoServer;
    return nullptr;
  }
  loaded->cupsSetServer(nullptr);  // the server named by the environment and client.conf of now
  ServerConnection server(*loaded, context.timeouts);
  if (server.get() == nullptr) {
    context.reporter.failure("print server " + std::string(loaded->cupsServer()),
                             "cannot be reached");
    core::note_cause(loaded->cupsServer(), "the print server cannot be reached: " +
                                               std::string(loaded->cupsLastErrorString()));
    failure = SpoolFailure::kNoServer;
    return nullptr;
  }
  cups_dest_t* dest =
      loaded->cupsGetNamedDest(server.get(), queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (dest == nullptr) {
    context.reporter.failure(queue.empty() ? "default print queue" : "print queue " + queue,
                             loaded->cupsLastErrorString());
    core::note_cause(queue.empty() ? "the default print queue" : queue,
                     "no such print queue: " + std::string(loaded->cupsLastErrorString()));
    failure = SpoolFailure::kNoQueue;
    return nullptr;
  }
  std::string name = dest->name;
  loaded->cupsFreeDests(1, dest);
  failure = SpoolFailure::kNone;
  return std::make_unique<SpoolPort>(*loaded, std::move(name), context);
}

void load_spooler_library_from(const char* soname) {
  cups_library.load_from(soname, MARLIX_CUPS_SONAME);
}

}  // namespace marlix::port
