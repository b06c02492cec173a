// A test whose jobs go through the native port library (selection 0 writes a file) and are
// rendered by the independent renderer.
#pragma once

#include <filesystem>
#include <vector>

#include "port/library.h"
#include "render_job.h"
#include "support/job_fixture.h"

namespace marlix::e2e {

class FileJobRendering : public testing::JobTest {
 protected:
  FileJobRendering() { port::bind(nullptr); }  // the real port library, not the recording one

  // The labels of `job`, by default on a 50 x 30 mm label at 8 dots per mm (400 x 240 dots).
  std::vector<Picture> render(const std::filesystem::path& job, LabelSize size = {50, 30, 8}) {
    return render_job(job, scratch(), size);
  }
};

}  // namespace marlix::e2e
