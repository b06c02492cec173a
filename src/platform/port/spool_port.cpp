#include "port/spool_port.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <string>

#include "port/client_library.h"

namespace marlix::port {
namespace {

// The functions of libcups the spooler port calls, taken from the library when the first
// spooler port opens.
struct Cups {
  explicit Cups(const char* soname) : library(soname) {
    complete = library.resolve("cupsServer", server) && library.resolve("ippPort", ipp_port) &&
               library.resolve("cupsEncryption", encryption) &&
               library.resolve("cupsSetServer", set_server) &&
               library.resolve("cupsLastErrorString", last_error) &&
               library.resolve("httpConnect2", connect) &&
               library.resolve("httpSetTimeout", set_timeout) &&
               library.resolve("httpClose", close) &&
               library.resolve("cupsGetNamedDest", named_dest) &&
               library.resolve("cupsFreeDests", free_dests) &&
               library.resolve("cupsCreateJob", create_job) &&
               library.resolve("cupsStartDocument", start_document) &&
               library.resolve("cupsWriteRequestData", write_request_data) &&
               library.resolve("cupsFinishDocument", finish_document) &&
               library.resolve("cupsCancelJob2", cancel_job);
  }

  ClientLibrary library;
  bool complete = false;
  decltype(&::cupsServer) server = nullptr;
  decltype(&::ippPort) ipp_port = nullptr;
  decltype(&::cupsEncryption) encryption = nullptr;
  decltype(&::cupsSetServer) set_server = nullptr;
  decltype(&::cupsLastErrorString) last_error = nullptr;
  decltype(&::httpConnect2) connect = nullptr;
  decltype(&::httpSetTimeout) set_timeout = nullptr;
  decltype(&::httpClose) close = nullptr;
  decltype(&::cupsGetNamedDest) named_dest = nullptr;
  decltype(&::cupsFreeDests) free_dests = nullptr;
  decltype(&::cupsCreateJob) create_job = nullptr;
  decltype(&::cupsStartDocument) start_document = nullptr;
  decltype(&::cupsWriteRequestData) write_request_data = nullptr;
  decltype(&::cupsFinishDocument) finish_document = nullptr;
  decltype(&::cupsCancelJob2) cancel_job = nullptr;
};

const char* cups_soname = MARLIX_CUPS_SONAME;
std::unique_ptr<Cups> loaded_cups;

// libcups, loaded on the first call; null, with the reason reported, when it cannot be.
const Cups* cups(Reporter& reporter) {
  if (!loaded_cups) loaded_cups = std::make_unique<Cups>(cups_soname);
  if (loaded_cups->complete) return loaded_cups.get();
  reporter.failure("print spooler",
                   "its client library cannot be loaded: " + loaded_cups->library.error());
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
        http_(cups.connect(cups.server(), cups.ipp_port(), nullptr, kAnyAddressFamily,
                           cups.encryption(), 1, timeouts.connect_ms, nullptr)) {
    if (http_ != nullptr) cups.set_timeout(http_, timeouts.write_ms / 1000.0, nullptr, nullptr);
  }
  ~ServerConnection() {
    if (http_ != nullptr) cups_.close(http_);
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
      return 0;
    }
    const int job = cups_.create_job(server.get(), queue_.c_str(), kJobTitle, 0, nullptr);
    if (job == 0) return fail();
    context_.reporter.begin(count);
    const bool sent = send_document(server.get(), job, static_cast<const char*>(bytes), count);
    context_.reporter.end();
    if (!sent || cups_.finish_document(server.get(), queue_.c_str()) != IPP_STATUS_OK) {
      const std::size_t result = fail();
      (void)cups_.cancel_job(server.get(), queue_.c_str(), job, 0);
      return result;
    }
    return count;
  }

  // A spooler gives no replies.
  std::size_t read(void*, std::size_t) override { return 0; }
  bool gives_replies() const override { return false; }

 private:
  bool send_document(http_t* http, int job, const char* bytes, std::size_t count) {
    if (cups_.start_document(http, queue_.c_str(), job, kJobTitle, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
      return false;
    for (std::size_t done = 0; done < count;) {
      const std::size_t step = std::min(kStep, count - done);
      if (cups_.write_request_data(http, bytes + done, step) != HTTP_STATUS_CONTINUE) return false;
      done += step;
      context_.reporter.advanced(done);
    }
    return true;
  }

  std::size_t fail() const {
    context_.reporter.failure(label_, cups_.last_error());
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
  loaded->set_server(nullptr);  // the server named by the environment and client.conf of now
  ServerConnection server(*loaded, context.timeouts);
  if (server.get() == nullptr) {
    context.reporter.failure("print server " + std::string(loaded->server()), "cannot be reached");
    failure = SpoolFailure::kNoServer;
    return nullptr;
  }
  cups_dest_t* dest =
      loaded->named_dest(server.get(), queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (dest == nullptr) {
    context.reporter.failure(queue.empty() ? "default print queue" : "print queue " + queue,
                             loaded->last_error());
    failure = SpoolFailure::kNoQueue;
    return nullptr;
  }
  std::string name = dest->name;
  loaded->free_dests(1, dest);
  failure = SpoolFailure::kNone;
  return std::make_unique<SpoolPort>(*loaded, std::move(name), context);
}

void load_spooler_library_from(const char* soname) {
  cups_soname = soname != nullptr ? soname : MARLIX_CUPS_SONAME;
  loaded_cups.reset();
}

}  // namespace marlix::port
