#include "port/spool_port.h"

#include <cups/cups.h>

#include <algorithm>
#include <string>

namespace marlix::port {
namespace {

constexpr std::size_t kStep = 16 * 1024;
constexpr const char* kJobTitle = "Marlix label";
constexpr int kAnyAddressFamily = 0;

// One connection to the server, closed when it goes out of scope.
class ServerConnection {
 public:
  explicit ServerConnection(const Timeouts& timeouts)
      : http_(httpConnect2(cupsServer(), ippPort(), nullptr, kAnyAddressFamily, cupsEncryption(), 1,
                           timeouts.connect_ms, nullptr)) {
    if (http_ != nullptr) httpSetTimeout(http_, timeouts.write_ms / 1000.0, nullptr, nullptr);
  }
  ~ServerConnection() {
    if (http_ != nullptr) httpClose(http_);
  }
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  http_t* get() const { return http_; }

 private:
  http_t* http_;
};

class SpoolPort final : public Backend {
 public:
  SpoolPort(std::string queue, PortContext& context)
      : queue_(std::move(queue)), label_("print queue " + queue_), context_(context) {}

  std::size_t write(const void* bytes, std::size_t count) override {
    ServerConnection server(context_.timeouts);
    if (server.get() == nullptr) {
      context_.reporter.failure(label_, "the print server cannot be reached");
      return 0;
    }
    const int job = cupsCreateJob(server.get(), queue_.c_str(), kJobTitle, 0, nullptr);
    if (job == 0) return fail();
    context_.reporter.begin(count);
    const bool sent = send_document(server.get(), job, static_cast<const char*>(bytes), count);
    context_.reporter.end();
    if (!sent || cupsFinishDocument(server.get(), queue_.c_str()) != IPP_STATUS_OK) {
      const std::size_t result = fail();
      (void)cupsCancelJob2(server.get(), queue_.c_str(), job, 0);
      return result;
    }
    return count;
  }

  // A spooler gives no replies.
  std::size_t read(void*, std::size_t) override { return 0; }
  bool gives_replies() const override { return false; }

 private:
  bool send_document(http_t* http, int job, const char* bytes, std::size_t count) {
    if (cupsStartDocument(http, queue_.c_str(), job, kJobTitle, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
      return false;
    for (std::size_t done = 0; done < count;) {
      const std::size_t step = std::min(kStep, count - done);
      if (cupsWriteRequestData(http, bytes + done, step) != HTTP_STATUS_CONTINUE) return false;
      done += step;
      context_.reporter.advanced(done);
    }
    return true;
  }

  std::size_t fail() const {
    context_.reporter.failure(label_, cupsLastErrorString());
    return 0;
  }

  std::string queue_;
  std::string label_;
  PortContext& context_;
};

}  // namespace

std::unique_ptr<Backend> open_spool_port(const std::string& queue, PortContext& context,
                                         SpoolFailure& failure) {
  cupsSetServer(nullptr);  // the server named by the environment and client.conf of now
  ServerConnection server(context.timeouts);
  if (server.get() == nullptr) {
    context.reporter.failure("print server " + std::string(cupsServer()), "cannot be reached");
    failure = SpoolFailure::kNoServer;
    return nullptr;
  }
  cups_dest_t* dest =
      cupsGetNamedDest(server.get(), queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (dest == nullptr) {
    context.reporter.failure(queue.empty() ? "default print queue" : "print queue " + queue,
                             cupsLastErrorString());
    failure = SpoolFailure::kNoQueue;
    return nullptr;
  }
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  failure = SpoolFailure::kNone;
  return std::make_unique<SpoolPort>(std::move(name), context);
}

}  // namespace marlix::port
