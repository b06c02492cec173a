// Stored objects: placing a stored graphic, deleting formats and graphics, clearing memory.
#include <gtest/gtest.h>

#include <functional>

#include "core/state.h"
#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

class StoredObjects : public testing::JobTest {};

TEST_F(StoredObjects, CommandsAndTheirBuffers) {
  const struct {
    // The clearing functions return nothing, so the signature is void and the calls that do return
    // a result check it inside their lambda.
    std::function<void()> call;
    // Placing a graphic and deleting a format go to the format buffer; deleting a graphic and
    // clearing memory go to the send buffer. Deletion adds ".GRF" to the graphic's name, while
    // placing uses the name as given, in its own case. For Vx_Clear_MemoryEx, 1 selects B, and the
    // other tested values, 2 and -1 included, fall back to R.
    std::string format, send;
  } cases[] = {
      {[] { EXPECT_EQ(Vx_Load_Graphic(20, 40, 0, "LOGO", 2, 2), 0); },
       "^FO20,40^XGR:LOGO,2,2^FS\r\n", ""},
      {[] { EXPECT_EQ(Vx_Load_Graphic(0, 0, 1, "logo.grf", 1, 10), 0); },
       "^FO0,0^XGB:logo.grf,1,10^FS\r\n", ""},
      {[] { EXPECT_EQ(Vx_Del_Format(1, "FORM1"), 0); }, "^EFB:FORM1\r\n", ""},
      {[] { EXPECT_EQ(Vx_Del_Format(0, "SIGN"), 0); }, "^EFR:SIGN\r\n", ""},
      {[] { EXPECT_EQ(Vx_Del_Graphic(0, "LOGO"), 0); }, "", "^IDR:LOGO.GRF\r\n"},
      {[] { EXPECT_EQ(Vx_Del_Graphic(1, "SIGN"), 0); }, "", "^IDB:SIGN.GRF\r\n"},
      {[] { Vx_Clear_Memory(); }, "", "^XA^IDR:*.*^XZ\r\n"},
      {[] { Vx_Clear_MemoryEx(1); }, "", "^XA^IDB:*.*^XZ\r\n"},
      {[] { Vx_Clear_MemoryEx(0); }, "", "^XA^IDR:*.*^XZ\r\n"},
      {[] { Vx_Clear_MemoryEx(2); }, "", "^XA^IDR:*.*^XZ\r\n"},
      {[] { Vx_Clear_MemoryEx(-1); }, "", "^XA^IDR:*.*^XZ\r\n"},
  };
  for (const auto& c : cases) {
    // Both buffers are emptied so that each case also proves that the buffer it should not touch
    // stays empty.
    core::job().format.clear();
    core::job().send.clear();
    c.call();
    EXPECT_EQ(format(), c.format);
    EXPECT_EQ(send(), c.send);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(StoredObjects, ClearingTwiceAppendsTwice) {
  Vx_Clear_Memory();
  Vx_Clear_Memory();
  // Repeated clearing is not merged into one command.
  EXPECT_EQ(send(), "^XA^IDR:*.*^XZ\r\n^XA^IDR:*.*^XZ\r\n");
}

TEST_F(StoredObjects, BadArgumentsAndRefusedNames) {
  // Positions may not be negative, memory is 0 or 1, and both scales run from 1 to 10, so 0 and 11
  // are the nearest refused values. Names may not be null or empty.
  const struct {
    // The long names carry command characters or a line end. Let through, "*.*^XZ^XA^IDB:*" would
    // close the deletion early and add a second one that names B.
    std::function<int()> call;
    int error;
    const char* title;
  } cases[] = {
      {[] { return Vx_Load_Graphic(-1, 0, 0, "G", 1, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, -1, 0, "G", 1, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, 2, "G", 1, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, -1, "G", 1, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, 0, "G", 0, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, 0, "G", 11, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, 0, "G", 1, 0); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, 0, "G", 1, 11); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, 0, nullptr, 1, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, 0, "", 1, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Load_Graphic(0, 0, 0, "G,1,1^FS^XA~JR", 1, 1); }, 2241, "Vx_Load_Graphic()"},
      {[] { return Vx_Del_Format(0, nullptr); }, 2081, "Vx_Del_Format()"},
      {[] { return Vx_Del_Format(0, ""); }, 2081, "Vx_Del_Format()"},
      {[] { return Vx_Del_Format(0, "F\r\n~JR"); }, 2081, "Vx_Del_Format()"},
      {[] { return Vx_Del_Format(2, "F"); }, 2081, "Vx_Del_Format()"},
      {[] { return Vx_Del_Format(-1, "F"); }, 2081, "Vx_Del_Format()"},
      {[] { return Vx_Del_Graphic(0, nullptr); }, 2101, "Vx_Del_Graphic()"},
      {[] { return Vx_Del_Graphic(0, ""); }, 2101, "Vx_Del_Graphic()"},
      {[] { return Vx_Del_Graphic(0, "*.*^XZ^XA^IDB:*"); }, 2101, "Vx_Del_Graphic()"},
      {[] { return Vx_Del_Graphic(2, "G"); }, 2101, "Vx_Del_Graphic()"},
  };
  for (const auto& c : cases) {
    messages.clear();
    EXPECT_EQ(c.call(), c.error) << c.title;
    EXPECT_EQ(messages, (std::vector<Message>{{c.title, "The argument is error.", 48}}));
  }
  // A refused call appends nothing, not even the part of its command ahead of the bad argument.
  EXPECT_EQ(format(), "");
  EXPECT_EQ(send(), "");
}

TEST_F(StoredObjects, TraceRecords) {
  // Memory 3 and the null name are both refused, yet the record lists all six arguments, with the
  // null shown as "(NULL)".
  Vx_Load_Graphic(1, 2, 3, nullptr, 4, 5);
  Vx_Del_Format(0, "F");
  Vx_Del_Graphic(1, nullptr);
  Vx_Clear_Memory();
  // The mode is traced as passed, -7, and not as the R memory that other values than 1 lead to in
  // the cases above.
  Vx_Clear_MemoryEx(-7);
  EXPECT_EQ(trace(),
            "Vx_Load_Graphic()\r\n\tx: 1\r\n\ty: 2\r\n\tmemory: 3\r\n\tgraphic_name: (NULL)\r\n"
            "\thorizontal: 4\r\n\tvertical: 5\r\n"
            "Vx_Del_Format()\r\n\tmemory: 0\r\n\tformatname: F\r\n"
            "Vx_Del_Graphic()\r\n\tmemory: 1\r\n\tgraphicname: (NULL)\r\n"
            "Vx_Clear_Memory()\r\n"
            "Vx_Clear_MemoryEx()\r\n\tnMode: -7\r\n");
}

}  // namespace
}  // namespace marlix
